/*
 * Plays the game against simulated platform services and checks what the native adapters pass on
 * to them. A test typically builds a Game for one platform, launches it so that the platform
 * objects exist, calls an adapter and reads the outcome from the dialogs, the trace or the log.
 * Work the adapters put off, such as a dialog answer, needs a further frame before it can be
 * checked. Each Game has its own world and data folder, while within one game the trace and log
 * counts add up until Mark() moves their starting point.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "PlatformFixture.h"
#include "game/platform/AndroidNativeFunctions.h"
#include "game/platform/AndroidPermissionsCheck.h"
#include "game/platform/FacebookManager.h"
#include "game/platform/NativeReviewRequest.h"
#include "game/platform/OpenURL.h"

namespace {

using engine::Platform;
using game::AndroidNativeFunctions;
using game::DialogInterface;
using platformtest::Game;
using platformtest::GameOptions;

// The platform adapters come with the first scene of any content.
GameOptions Small(GameOptions o = {}) {
    // Replaces whatever content the caller put in the options; platform, os and the rest pass
    // through unchanged.
    o.content = platformtest::SmallContent();
    return o;
}

// ---------------------------------------------------------------- alert dialog

TEST(NativeAndroidAlert, ShownOnlyOnAndroid) {
    for (Platform p : {Platform::Desktop, Platform::IPhone, Platform::Android}) {
        SCOPED_TRACE(static_cast<int>(p));
        Game g(Small({.platform = p}));
        g.Launch();
        // Captured by reference in the response, so the frames that may run the response have to
        // come before the end of the loop body.
        bool called = false;
        AndroidNativeFunctions::ShowAlert(*g.world, "Message", "Title", "OK", "No", "Later",
                                          [&](DialogInterface) { called = true; });
        EXPECT_EQ(g.Svc().dialogs.IsOpen(), p == Platform::Android);
        // Off Android there is no dialog to answer, so the result is ignored here; the two frames
        // give a wrongly queued response time to show up.
        g.Svc().dialogs.Answer(services::DialogAnswer::Positive);
        g.Frames(2);
        EXPECT_EQ(called, p == Platform::Android) << "a dialog that was never shown answered";
    }
}

TEST(NativeAndroidAlert, ButtonsFollowTheLabelsGiven) {
    using Buttons = std::vector<std::pair<services::DialogAnswer, std::string>>;
    // The expected buttons are listed in the order positive, negative, neutral, whichever of them
    // are present.
    struct Row {
        const char *title, *positive, *negative, *neutral;
        Buttons buttons;
    };
    const Row rows[] = {
        {"Rate Brambleon", "OK", "No, thank you", "Later",
         {{services::DialogAnswer::Positive, "OK"},
          {services::DialogAnswer::Negative, "No, thank you"},
          {services::DialogAnswer::Neutral, "Later"}}},
        {"", "OK", "", "", {{services::DialogAnswer::Positive, "OK"}}},
        // The positive button is there even without a label.
        {"", "", "", "Later", {{services::DialogAnswer::Positive, ""}, {services::DialogAnswer::Neutral, "Later"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        Game g(Small({.platform = Platform::Android}));
        g.Launch();
        AndroidNativeFunctions::ShowAlert(*g.world, "Please tell us", row.title, row.positive, row.negative,
                                          row.neutral, [](DialogInterface) {});
        std::optional<services::DialogContent> d = g.Svc().dialogs.OpenDialog();
        // Stops the test when no dialog is open, because reading through an empty optional is
        // undefined.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->title, row.title);
        EXPECT_EQ(d->message, "Please tell us");
        // Vector equality covers count and order too: for the row with only "OK", a second button
        // with an empty label would fail here.
        EXPECT_EQ(d->buttons, row.buttons);
    }
}

TEST(NativeAndroidAlert, OnlyAButtonClosesItAndItsAnswerArrivesOnTheFrame) {
    Game g(Small({.platform = Platform::Android}));
    g.Launch();
    std::vector<DialogInterface> answers;
    AndroidNativeFunctions::ShowAlert(*g.world, "Message", "Title", "OK", "No", "",
                                      [&](DialogInterface b) { answers.push_back(b); });

    // The back key and taps outside do not close it.
    g.world->GetInput().QueueKeyTap("Escape");
    g.world->GetInput().QueuePointerMove({5, 5});
    g.world->GetInput().QueuePointerButton(0, true);
    // Queued input takes effect only when frames run; checking straight after queueing would pass
    // even if the key closed the dialog.
    g.Frames(3);
    EXPECT_TRUE(g.Svc().dialogs.IsOpen());
    // The neutral label was empty, so there is no such button: Answer() returns false and leaves
    // the dialog open for the real answer below.
    EXPECT_FALSE(g.Svc().dialogs.Answer(services::DialogAnswer::Neutral)) << "a button it does not have";
    EXPECT_TRUE(g.Svc().dialogs.IsOpen());

    ASSERT_TRUE(g.Svc().dialogs.Answer(services::DialogAnswer::Negative));
    EXPECT_TRUE(answers.empty()) << "answered inside the click instead of on the frame";
    g.Frames(1);
    EXPECT_EQ(answers, std::vector<DialogInterface>{DialogInterface::Negative});
    // Two more frames show that the answer is handed over once and not repeated while the game
    // runs on.
    g.Frames(2);
    EXPECT_EQ(answers.size(), 1u);
}

TEST(NativeAndroidAlert, ListenerPassesKnownButtonsAndContainsAFailingResponse) {
    Game g(Small({.platform = Platform::Android}));
    g.Launch();
    std::vector<DialogInterface> got;
    AndroidNativeFunctions::ShowAlertListener listener(*g.world, [&](DialogInterface b) { got.push_back(b); });
    // The listener is called directly, without a dialog or a frame. The codes -1, -2 and -3 become
    // Positive, Negative and Neutral; 0, -4 and 1 stand for no button and must not reach the
    // response, so six calls leave three entries.
    for (int which : {-1, -2, -3, 0, -4, 1}) listener.OnClick(which);
    EXPECT_EQ(got, (std::vector<DialogInterface>{DialogInterface::Positive, DialogInterface::Negative,
                                                 DialogInterface::Neutral}));

    // The response throws while the frame delivers it. The exception has to end up as one error
    // line carrying its message; if it escaped from Step(), it would end the test at the Frames()
    // call.
    AndroidNativeFunctions::ShowAlert(*g.world, "Message", "", "OK", "", "", [](DialogInterface) {
        throw std::runtime_error("response broke");
    });
    g.Svc().dialogs.Answer(services::DialogAnswer::Positive);
    g.Frames(1);
    EXPECT_EQ(g.Errors("Native dialog response failed: response broke"), 1);
    g.Frames(1);  // the game goes on
}

// ---------------------------------------------------------------- storage permission

TEST(NativeStoragePermission, RequestedOnlyOnAndroidNamingApi23) {
    struct Row {
        Platform platform;
        const char* os;
        bool requested;
    };
    // The second row changes only the system text and the third only the platform, so each
    // condition is shown to be needed by itself: API-23 text on Desktop requests nothing, and
    // neither does Android with API-24.
    const Row rows[] = {
        {Platform::Android, "Android OS 6.0 / API-23", true},
        {Platform::Android, "Android OS 7.0 / API-24", false},
        {Platform::Desktop, "Android OS 6.0 / API-23", false},
        {Platform::IPhone, "iOS 17.2", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.os);
        Game g(Small({.platform = row.platform, .os = row.os}));
        g.Launch();
        g.Frames(1);
        // The system line is logged at error level on all the platforms in the table, whether or
        // not a request follows. Errors() compares the whole text, whereas TraceCount() looks for
        // a part of a line.
        EXPECT_EQ(g.Errors(std::string("Operating System: ") + row.os), 1);
        EXPECT_EQ(g.TraceCount("permission requested android.permission.READ_EXTERNAL_STORAGE"), row.requested ? 1 : 0);
    }
}

TEST(NativeStoragePermission, OutcomesAreOnlyLogged) {
    struct Row {
        services::PermissionAnswer answer;
        const char* line;
    };
    // The element type is spelled out because a range-for cannot deduce it from bare nested
    // braces.
    for (const Row& row : {Row{services::PermissionAnswer::Granted, "Permission Granted"},
                           Row{services::PermissionAnswer::Denied, "Permission Denied"},
                           Row{services::PermissionAnswer::DeniedAndDontAskAgain, "Permission Denied And Dont Ask Again"}}) {
        SCOPED_TRACE(row.line);
        // Uses the bundled content instead of Small(), since the last check waits for the MainMenu
        // scene and the small content has only Start and Next.
        Game g(GameOptions{.platform = Platform::Android, .os = "Android OS 6.0 / API-23", .permissionAnswer = row.answer});
        g.Launch();
        g.Frames(1);
        EXPECT_EQ(g.Errors(row.line), 1);
        g.Seconds(1.5);
        EXPECT_EQ(g.world->ActiveSceneName(), "MainMenu") << "the game did not go on";
    }
}

TEST(NativeStoragePermission, NotAskedAgainOnceGranted) {
    Game g(Small({.platform = Platform::Android, .os = "Android OS 6.0 / API-23"}));
    g.Launch();
    g.Frames(1);
    // The default permissionAnswer is Granted, so the first check has already obtained the
    // permission; without that the rest would prove nothing.
    ASSERT_TRUE(g.Svc().permissions.IsGranted(game::AndroidPermissionsCheck::STORAGE_PERMISSION));
    // Leaves the first check's system line and request out of the counts, so that the 1 and 0
    // below belong to the second object alone.
    g.Mark();
    g.world->CreateObject("SecondCheck").Attach<game::AndroidPermissionsCheck>();
    g.Frames(1);
    EXPECT_EQ(g.Errors("Operating System: Android OS 6.0 / API-23"), 1);
    EXPECT_EQ(g.TraceCount("permission requested"), 0);
}

// ---------------------------------------------------------------- review, activation, links

TEST(NativeStoreReview, RequestedOnlyOnIos) {
    for (Platform p : {Platform::Desktop, Platform::Android, Platform::IPhone}) {
        SCOPED_TRACE(static_cast<int>(p));
        Game g(Small({.platform = p}));
        g.Launch();
        game::NativeReviewRequest::RequestReview(*g.world);
        EXPECT_EQ(g.TraceCount("review requested"), p == Platform::IPhone ? 1 : 0);
    }
}

TEST(NativeAppActivation, AtCreationAndOnEveryReturnToTheForeground) {
    // Runs on the default Desktop platform: activation reporting does not depend on a phone.
    Game g(Small());
    g.Launch();
    EXPECT_EQ(g.TraceCount("analytics fb_mobile_activate_app"), 1);

    game::NotifyApplicationPause(*g.world, true);
    g.Frames(1);
    EXPECT_EQ(g.TraceCount("analytics fb_mobile_activate_app"), 1) << "going to the background is no activation";
    // No frame runs before the next check, so the return has to be reported inside the
    // notification itself.
    game::NotifyApplicationPause(*g.world, false);
    EXPECT_EQ(g.TraceCount("analytics fb_mobile_activate_app"), 2);
    EXPECT_EQ(g.TraceCount("app activated"), 2);

    // Being told "in front" while already in front is no return.
    g.world->CallHandler("FacebookManager", "OnApplicationPause", engine::HandlerArg::Int(0));
    EXPECT_EQ(g.TraceCount("analytics fb_mobile_activate_app"), 2);
    // A full round trip through the handler, 1 for paused and then 0 for resumed, does count and
    // takes the total from 2 to 3.
    g.world->CallHandler("FacebookManager", "OnApplicationPause", engine::HandlerArg::Int(1));
    g.world->CallHandler("FacebookManager", "OnApplicationPause", engine::HandlerArg::Int(0));
    EXPECT_EQ(g.TraceCount("analytics fb_mobile_activate_app"), 3);
}

TEST(NativeAppActivation, WaitsForTheProviderWhenItIsNotReady) {
    // Not launched on purpose: launching runs a frame, and the provider would then be ready before
    // the manager is attached.
    Game g(Small());
    ASSERT_FALSE(g.Svc().analytics.IsInitialised());
    engine::World& w = *g.world;
    w.CreateObject("Early").Attach<game::FacebookManager>();
    EXPECT_EQ(g.TraceCount("analytics fb_mobile_activate_app"), 0) << "reported before the provider was ready";
    // This one step brings the provider up and lets the waiting report out, exactly once.
    w.Step();
    EXPECT_TRUE(g.Svc().analytics.IsInitialised());
    EXPECT_EQ(g.TraceCount("analytics fb_mobile_activate_app"), 1);
}

TEST(NativeOpenLink, AllowedLinksOpenAndOthersAreRefusedWithoutBeingWritten) {
    Game g(Small());
    g.Launch();
    struct Row {
        const char* url;
        bool opens;
    };
    const Row rows[] = {
        {"https://brambleon.example/press", true},
        {"market://details?id=example.brambleon", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://brambleon.example/a b; rm -rf ~", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        // The rows share one game, so the links opened by earlier rows must be left out of the
        // counts.
        g.Mark();
        g.world->CallHandler("OpenURL", "_OpenURL", engine::HandlerArg::Text(row.url));
        // Counts links of whatever address, so a refused link that was opened in an altered form
        // would be noticed as well; the next check ties an opened link to the exact address.
        EXPECT_EQ(g.TraceStarting("link "), row.opens ? 1 : 0);
        EXPECT_EQ(g.TraceCount(std::string("link ") + row.url), row.opens ? 1 : 0);
        // Reads the whole log and not just the part since Mark(). The address must be absent for
        // allowed links too, as only the trace may show those.
        for (const auto& l : g.world->GetLog().Lines()) EXPECT_EQ(l.text.find(row.url), std::string::npos) << l.text;
    }
}

TEST(NativeOpenLink, StorePageComesFromTheInstallationsSettings) {
    {
        // The settings text is written into the data folder before the world is created, so it is
        // already there when the game starts.
        Game g(Small({.servicesFile = R"({"storePageLink": "market://details?id=example.brambleon"})"}));
        g.Launch();
        EXPECT_TRUE(game::OpenStorePage(*g.world));
        EXPECT_EQ(g.TraceCount("link market://details?id=example.brambleon"), 1);
    }
    // With no settings file there is no store page to open, which the caller learns from the false
    // result.
    Game unset(Small());
    unset.Launch();
    EXPECT_FALSE(game::OpenStorePage(*unset.world));
    EXPECT_EQ(unset.TraceStarting("link "), 0);
}

}  // namespace
