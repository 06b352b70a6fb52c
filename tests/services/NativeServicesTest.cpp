/*
 * Exercises the local versions of the platform services: dialogs, links, permissions, sign-in,
 * store review and analytics. They report through a fake frame, which records trace and log lines,
 * and the callbacks of a dialog, permission request, sign-in or analytics start wait in its queue
 * until it is drained. Several tests therefore look twice, once before the drain, when no callback
 * may have run, and once after it. Links are handled at once and need no drain.
 */
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "services/Analytics.h"
#include "services/LinkHandler.h"
#include "services/NativeDialogs.h"
#include "services/Permissions.h"
#include "services/SignIn.h"
#include "services/StoreReview.h"

namespace services {
namespace {

using testing::FakeFrame;

TEST(NativeDialogs, ShowTracesTheDialogAndAnswerReachesTheActionOnTheFrame) {
    FakeFrame frame;
    LocalNativeDialogs dialogs(frame.Sinks());
    std::vector<DialogAnswer> answers;
    // The message comes before the title in the call, while the trace puts the title first.
    ASSERT_TRUE(dialogs.ShowAlert("Please tell us how much you loved Brambleon", "Rate Brambleon", "OK",
                                  "No, thank you", "Later", [&](DialogAnswer a) {
                                      EXPECT_TRUE(frame.Draining());
                                      answers.push_back(a);
                                  }));
    EXPECT_EQ(frame.trace.back(),
              R"(dialog "Rate Brambleon" "Please tell us how much you loved Brambleon" ["OK", "No, thank you", "Later"])");
    ASSERT_TRUE(dialogs.IsOpen());
    EXPECT_EQ(dialogs.OpenDialog()->buttons.size(), 3u);

    // Answering closes the dialog at once; only the action waits for the drain.
    EXPECT_TRUE(dialogs.Answer(DialogAnswer::Neutral));
    EXPECT_EQ(frame.trace.back(), "dialog answered Neutral");
    EXPECT_FALSE(dialogs.IsOpen());
    EXPECT_TRUE(answers.empty()) << "the action runs from the frame queue";
    frame.Drain();
    EXPECT_EQ(answers, std::vector<DialogAnswer>{DialogAnswer::Neutral});
    // The numbers behind the answers are checked too, as they are the ones Android uses for its
    // dialog buttons: -3 here, -1 and -2 further down.
    EXPECT_EQ(static_cast<int>(answers[0]), -3);
}

TEST(NativeDialogs, EmptyLabelsLeaveOnlyTheMessageAndOneButton) {
    FakeFrame frame;
    LocalNativeDialogs dialogs(frame.Sinks());
    // Empty negative and neutral labels mean no such button, but the positive one stays even
    // without a label, so the dialog can still be closed. Quotes in the text are escaped in the
    // trace.
    ASSERT_TRUE(dialogs.ShowAlert("Saved \"game\"", "", "", "", "", nullptr));
    EXPECT_EQ(frame.trace.back(), R"(dialog "" "Saved \"game\"" [""])");
    EXPECT_FALSE(dialogs.Answer(DialogAnswer::Negative));
    EXPECT_FALSE(dialogs.Answer(DialogAnswer::Neutral));
    EXPECT_TRUE(frame.Logged("warning Native dialog \"\" has no Neutral button"));
    EXPECT_TRUE(dialogs.IsOpen()) << "a press of a missing button does not dismiss it";
    EXPECT_TRUE(dialogs.Answer(DialogAnswer::Positive));
    frame.Drain();  // a dialog without an action is fine
}

TEST(NativeDialogs, OneAtATime) {
    FakeFrame frame;
    LocalNativeDialogs dialogs(frame.Sinks());
    int firstCalls = 0, secondCalls = 0;
    EXPECT_FALSE(dialogs.Answer(DialogAnswer::Positive));
    EXPECT_TRUE(frame.Logged("No native dialog is open to answer Positive"));
    ASSERT_TRUE(dialogs.ShowAlert("m1", "first", "OK", "", "", [&](DialogAnswer) { ++firstCalls; }));
    // A second dialog is refused, not queued: its action never runs, and it has to be shown again
    // after the first is answered.
    EXPECT_FALSE(dialogs.ShowAlert("m2", "second", "OK", "", "", [&](DialogAnswer) { ++secondCalls; }));
    EXPECT_TRUE(frame.Logged("Native dialog \"second\" not shown: dialog \"first\" is still open"));
    EXPECT_EQ(dialogs.OpenDialog()->title, "first");
    ASSERT_TRUE(dialogs.Answer(DialogAnswer::Positive));
    EXPECT_FALSE(dialogs.Answer(DialogAnswer::Positive)) << "answered once only";
    frame.Drain();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_TRUE(dialogs.ShowAlert("m2", "second", "OK", "", "", nullptr));
}

TEST(NativeDialogs, AnswerNames) {
    for (DialogAnswer a : {DialogAnswer::Positive, DialogAnswer::Negative, DialogAnswer::Neutral})
        EXPECT_EQ(ParseDialogAnswer(DialogAnswerName(a)), a);
    // Names are matched with their case, so the lower-case form gives no answer.
    EXPECT_FALSE(ParseDialogAnswer("positive"));
    EXPECT_EQ(static_cast<int>(DialogAnswer::Positive), -1);
    EXPECT_EQ(static_cast<int>(DialogAnswer::Negative), -2);
}

TEST(LinkHandler, AllowsOnlyWellFormedLinksOfTheAllowedSchemes) {
    struct Case {
        const char* url;
        bool allowed;
        const char* why;
    };
    // For a refused link the last column is a part of the expected reason. The case of the scheme
    // does not matter, so HTTPS passes, and https also needs a host after two slashes. The text ";
    // rm -rf ~" has no scheme either but is reported for its spaces, so that check comes first.
    const Case cases[] = {
        {"https://brambleon.example/press", true, ""},
        {"HTTPS://brambleon.example", true, ""},
        {"market://details?id=example.brambleon", true, ""},
        {"https://host?q=a#frag", true, ""},
        {"http://brambleon.example", false, "scheme \"http\" is not allowed"},
        {"javascript:alert(1)", false, "scheme \"javascript\" is not allowed"},
        {"file:///etc/passwd", false, "scheme \"file\""},
        {"intent://scan/#Intent;end", false, "scheme \"intent\""},
        {"market:", false, "nothing after its scheme"},
        {"https:", false, "nothing after its scheme"},
        {"https:brambleon.example", false, "no host"},
        {"https:///path", false, "no host"},
        {"https://user:pw@evil.example", false, "credentials"},
        {"https://brambleon.example/a b", false, "spaces"},
        {"https://brambleon.example/\n", false, "control"},
        {"https://br\xc3\xa4mble.example", false, "non-ASCII"},
        {"https://brambleon.example\\@evil", false, "backslash"},
        {"", false, "empty"},
        {"brambleon.example", false, "no scheme"},
        {"//brambleon.example", false, "no scheme"},
        {"1https://x", false, "no scheme"},
        {"; rm -rf ~", false, "spaces"},
    };
    const std::vector<std::string> schemes{"https", "market"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string why;
        EXPECT_EQ(IsAllowedLink(c.url, schemes, &why), c.allowed);
        if (!c.allowed) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

TEST(LinkHandler, TracesOpenedLinksAndNeverLogsRefusedOnes) {
    FakeFrame frame;
    ServiceSettings settings;
    LocalLinkHandler links(settings, frame.Sinks());
    std::vector<std::string> handedOver;
    // Takes the place of the platform's opener and keeps what reaches it, so that the test can
    // show that the refused link did not.
    links.SetOpener([&](const std::string& url) {
        handedOver.push_back(url);
        return true;
    });
    EXPECT_TRUE(links.OpenUrl("https://brambleon.example/"));
    EXPECT_FALSE(links.OpenUrl("javascript:steal('token-123')"));
    EXPECT_EQ(frame.trace.front(), "link https://brambleon.example/");
    EXPECT_EQ(handedOver, std::vector<std::string>{"https://brambleon.example/"});
    // The refusal gives one line that names only the scheme, because the rest of a link may hold a
    // token that does not belong in a log.
    ASSERT_EQ(frame.log.size(), 1u);
    EXPECT_EQ(frame.log[0].find("token-123"), std::string::npos);
    EXPECT_TRUE(frame.Logged("warning Link handler: refused a link: scheme \"javascript\" is not allowed"));

    EXPECT_FALSE(links.OpenStorePage()) << "no store link unless the settings give one";
    EXPECT_TRUE(frame.Logged("no store page link is set"));
    links.SetStorePageLink("market://details?id=example.brambleon");
    EXPECT_TRUE(links.OpenStorePage());
    EXPECT_EQ(frame.trace.back(), "link market://details?id=example.brambleon");

    // The store page goes through the same scheme check, so taking market off the list blocks it.
    links.SetAllowedSchemes({"https"});
    EXPECT_FALSE(links.OpenStorePage());
    // False from the opener becomes the result of OpenUrl, even for an allowed link.
    links.SetOpener([](const std::string&) { return false; });
    EXPECT_FALSE(links.OpenUrl("https://brambleon.example/"));
    EXPECT_TRUE(frame.Logged("the platform could not open the link"));
}

TEST(Permissions, RequestTracesAndAnswersAsSetOnTheFrame) {
    const std::string storage = "android.permission.READ_EXTERNAL_STORAGE";
    struct Case {
        PermissionAnswer answer;
        const char* outcome;
        bool grantedAfter;
    };
    const Case cases[] = {
        {PermissionAnswer::Granted, "granted", true},
        {PermissionAnswer::Denied, "denied", false},
        {PermissionAnswer::DeniedAndDontAskAgain, "denied-for-good", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        FakeFrame frame;
        ServiceSettings settings;
        // The configured answer takes the place of the user's choice.
        settings.permissionAnswer = c.answer;
        LocalPermissions permissions(settings, frame.Sinks());
        std::vector<std::string> calls;
        // Each callback writes its own word before the permission's name, so the single expected
        // entry shows which one was called and that no other was.
        PermissionCallbacks callbacks{[&](const std::string& n) { calls.push_back("granted " + n); },
                                      [&](const std::string& n) { calls.push_back("denied " + n); },
                                      [&](const std::string& n) { calls.push_back("denied-for-good " + n); }};
        EXPECT_FALSE(permissions.IsGranted(storage));
        permissions.Request({storage}, callbacks);
        // The request is traced at once; the outcome and the callback come with the drain.
        EXPECT_EQ(frame.trace, std::vector<std::string>{"permission requested " + storage});
        EXPECT_TRUE(calls.empty());
        frame.Drain();
        EXPECT_EQ(calls, std::vector<std::string>{std::string(c.outcome) + " " + storage});
        EXPECT_EQ(frame.trace.back(), "permission " + std::string(c.outcome) + " " + storage);
        EXPECT_EQ(permissions.IsGranted(storage), c.grantedAfter);

        // Whatever is answered now, a grant or a refusal for good sticks.
        permissions.SetAnswer(c.answer == PermissionAnswer::Granted ? PermissionAnswer::Denied : PermissionAnswer::Granted);
        permissions.Request({storage}, callbacks);
        frame.Drain();
        // Only a plain refusal can change: Denied followed by the answer Granted gives granted,
        // while Granted followed by Denied stays granted and a refusal for good stays as it is.
        const char* again = c.answer == PermissionAnswer::Denied ? "granted" : c.outcome;
        EXPECT_EQ(calls.back(), std::string(again) + " " + storage);
    }
}

TEST(SignIn, CompletesOnTheFrameAsTheConfiguredUser) {
    FakeFrame frame;
    ServiceSettings settings;
    settings.signIn = true;
    settings.userId = "alice";
    LocalSignIn signIn(settings, frame.Sinks());
    std::vector<bool> results;
    signIn.Authenticate([&](bool ok) {
        results.push_back(ok);
        // The user id is already set when the callback runs.
        EXPECT_EQ(signIn.LocalUserId(), ok ? "alice" : "");
    });
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(signIn.LocalUserId(), "");
    frame.Drain();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(signIn.IsAuthenticated());

    // Configuring sign-in off also ends the current session, before any new attempt.
    signIn.Configure(false, "alice");
    EXPECT_FALSE(signIn.IsAuthenticated());
    signIn.Authenticate([&](bool ok) { results.push_back(ok); });
    frame.Drain();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(signIn.LocalUserId(), "");
    EXPECT_EQ(frame.trace, (std::vector<std::string>{"signin alice", "signin failed"}));
}

TEST(StoreReviewAndAnalytics, TraceTexts) {
    FakeFrame frame;
    LocalStoreReview review(frame.Sinks());
    LocalAnalytics analytics(frame.Sinks());
    review.RequestReview();
    bool ready = false;
    // The flag is read inside the callback, so the test shows that it is set by then and not only
    // afterwards.
    analytics.Initialise([&] { ready = analytics.IsInitialised(); });
    EXPECT_FALSE(analytics.IsInitialised());
    frame.Drain();
    EXPECT_TRUE(ready);
    analytics.ActivateApp();
    analytics.LogAppEvent("fb_mobile_activate_app");
    // The parameters are given as scene, by but traced as by, scene, in key order and with quotes
    // escaped. The event before this one has no value, and its line shows none.
    analytics.LogAppEvent("level_done", 2.5, {{"scene", "1_LOCATION"}, {"by", "ant \"A\""}});
    EXPECT_EQ(frame.trace, (std::vector<std::string>{"review requested", "app activated",
                                                     "analytics fb_mobile_activate_app",
                                                     R"(analytics level_done 2.5 by="ant \"A\"" scene="1_LOCATION")"}));
    EXPECT_EQ(review.Requests(), 1);
}

}  // namespace
}  // namespace services
