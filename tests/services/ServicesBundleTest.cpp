/*
 * Checks how service settings are loaded, named and refused, and how Services passes them to its
 * backends. The settings tests lay a JSON file or object over a ServiceSettings and look at the
 * fields, the error text and what a refusal leaves behind. The bundle tests start requests, drain
 * a FakeFrame to deliver the answers and compare the trace line by line. The frame is declared
 * before the bundle that writes into it, so it is destroyed after it.
 */
#include "services/Services.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServiceTestSupport.h"

namespace services {
namespace {

using nlohmann::json;
using testing::FakeFrame;
using testing::TempFolder;

TEST(ServiceSettings, DefaultsCarryNoStoreLinkOrKeys) {
    ServiceSettings s;
    EXPECT_TRUE(s.storePageLink.empty());
    EXPECT_TRUE(s.keys.empty());
    EXPECT_FALSE(s.statsInitialised);
    EXPECT_FALSE(s.signIn);
    EXPECT_TRUE(s.cloudDir.empty());
    EXPECT_EQ(s.linkSchemes, (std::vector<std::string>{"https", "market"}));
}

// The good file is loaded first, so every refused overlay below meets settings that already hold
// values and could be damaged.
TEST(ServiceSettings, SettingsFileOverlaysAndRefusesWithoutQuotingValues) {
    TempFolder dir;
    testing::WriteText(dir.Path() / "services.json", R"({
        "userId": "alice", "signIn": true, "statsInitialised": true, "statsGameId": 7001,
        "cloudDir": "cloud", "storePageLink": "market://details?id=example.brambleon",
        "permissionAnswer": "deniedAndDontAskAgain", "keys": {"cloudClientKey": "k-SECRET-1"}})");
    ServiceSettings s;
    std::string error;
    ASSERT_TRUE(LoadServiceSettings(dir.Path() / "services.json", s, &error)) << error;
    EXPECT_EQ(s.userId, "alice");
    EXPECT_TRUE(s.signIn && s.statsInitialised);
    EXPECT_EQ(s.statsGameId, 7001u);
    EXPECT_EQ(s.cloudDir, dir.Path() / "cloud") << "relative to the settings file";
    EXPECT_EQ(s.storePageLink, "market://details?id=example.brambleon");
    EXPECT_EQ(s.permissionAnswer, PermissionAnswer::DeniedAndDontAskAgain);
    EXPECT_EQ(s.keys.at("cloudClientKey"), "k-SECRET-1");
    EXPECT_EQ(s.cloudClass, "CloudSave") << "fields left out keep their value";

    // The entries cover a value of the wrong type, an unknown field, an empty word in a list, a
    // choice outside the known ones and a negative id. The first pairs a bad key with a good
    // userId: if the good half were applied anyway, the userId check would show it.
    const char* bad[] = {
        R"({"keys": {"cloudClientKey": 12345}, "userId": "k-SECRET-2"})",
        R"({"storePageLink": ["k-SECRET-2"]})",
        R"({"unknownField": true})",
        R"({"linkSchemes": ["https", ""]})",
        R"({"permissionAnswer": "maybe"})",
        R"({"statsGameId": -1})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        ServiceSettings before = s;
        EXPECT_FALSE(ApplyServiceSettings(json::parse(text), s, &error));
        EXPECT_EQ(s.userId, before.userId) << "a refused overlay changes nothing";
        // The marker sits in the values and not in the field names, so finding it means the
        // message quoted a value.
        EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
    }
    // The outer brace is left open, so this one fails in the parser and not in a field check. That
    // error must keep the key out of its text as well.
    testing::WriteText(dir.Path() / "broken.json", R"({"keys": {"a": "k-SECRET-3"})");
    EXPECT_FALSE(LoadServiceSettings(dir.Path() / "broken.json", s, &error));
    EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
}

// Every setting has a name "backend.setting"; the file takes those names
// beside its older flat ones, and refuses what a setting cannot take.
TEST(ServiceSettings, NamedSettingsInTheFile) {
    TempFolder dir;
    // The numbers 9, 5, 64 and 7 all differ, so a name wired to the wrong field would show up
    // below.
    testing::WriteText(dir.Path() / "services.json", R"({
        "stats.initialised": true, "stats.refuseRequest": true, "stats.refuseStore": true,
        "stats.receivedResult": "NoConnection", "stats.storedResult": "InvalidParam", "stats.callbackGameId": 9,
        "signin.succeeds": true, "signin.user": "bee", "cloud.folder": "cloud", "cloud.class": "Saves",
        "cloud.queryDelay": 5, "cloud.chunkBytes": 64, "cloud.chunkDelay": 7, "links.schemes": ["https"],
        "links.storePage": "https://store.example/b", "permissions.answer": "denied",
        "keys.cloudClientKey": "k-SECRET-1"})");
    ServiceSettings s;
    std::string error;
    ASSERT_TRUE(LoadServiceSettings(dir.Path() / "services.json", s, &error)) << error;
    EXPECT_TRUE(s.statsInitialised && s.statsFaults.refuseRequest && s.statsFaults.refuseStore);
    EXPECT_EQ(s.statsFaults.receivedResult, StatsResult::NoConnection);
    EXPECT_EQ(s.statsFaults.storedResult, StatsResult::InvalidParam);
    EXPECT_EQ(s.statsFaults.callbackGameId, 9u);
    EXPECT_TRUE(s.signIn);
    EXPECT_EQ(s.userId, "bee");
    EXPECT_EQ(s.cloudDir, dir.Path() / "cloud") << "relative to the settings file";
    EXPECT_EQ(s.cloudClass, "Saves");
    EXPECT_EQ(s.cloudPace.queryDelay.count(), 5);
    EXPECT_EQ(s.cloudPace.chunkBytes, 64u);
    EXPECT_EQ(s.cloudPace.chunkDelay.count(), 7);
    EXPECT_EQ(s.linkSchemes, std::vector<std::string>{"https"});
    EXPECT_EQ(s.storePageLink, "https://store.example/b");
    EXPECT_EQ(s.permissionAnswer, PermissionAnswer::Denied);
    EXPECT_EQ(s.keys.at("cloudClientKey"), "k-SECRET-1");
    // The file has set the id to 9, so null has something to clear. The optional ends up empty,
    // which is not the same as holding 0.
    ASSERT_TRUE(ApplyNamedSetting(s, "stats.callbackGameId", nullptr, {}, &error)) << error;
    EXPECT_FALSE(s.statsFaults.callbackGameId.has_value()) << "null: the callbacks are ours again";

    // Each error is the start of the expected message, not always the whole: the one for
    // cloud.queryDelay stops before the unit. The limits show beside the good file: 64 bytes pass
    // and 0 does not, a delay of 5 passes and 60001 does not.
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {R"({"stats.failStore": true})", "service settings: unknown field \"stats.failStore\""},
        {R"({"stats.refuseStore": "yes"})", "service settings: \"stats.refuseStore\" must be true or false"},
        {R"({"stats.storedResult": "Broken"})",
         "service settings: \"stats.storedResult\" must be OK, Fail, NoConnection or InvalidParam"},
        {R"({"cloud.chunkBytes": 0})", "service settings: \"cloud.chunkBytes\" must be a whole number of bytes"},
        {R"({"cloud.queryDelay": 60001})", "service settings: \"cloud.queryDelay\" must be a whole number of"},
        {R"({"stats.callbackGameId": -3})", "service settings: \"stats.callbackGameId\" must be a whole number or null"},
        {R"({"keys.cloudClientKey": 5, "signin.user": "k-SECRET-2"})",
         "service settings: \"keys.cloudClientKey\" must be a text"},
        // The older name keeps its message.
        {R"({"statsInitialised": 1})", "service settings: \"statsInitialised\" must be true or false"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        ServiceSettings before = s;
        EXPECT_FALSE(ApplyServiceSettings(json::parse(b.text), s, &error));
        // Cutting the message to the length of the expected text makes this a prefix comparison,
        // and a failure prints both texts.
        EXPECT_EQ(error.substr(0, std::string(b.error).size()), b.error);
        EXPECT_EQ(s.userId, before.userId) << "a refused overlay changes nothing";
        // The keys are compared too, because one of the refused overlays tries to replace a key
        // that is already set.
        EXPECT_EQ(s.keys, before.keys);
    }
}

// Each listed name can be set, and only the documented `keys.` names stand for many.
TEST(ServiceSettings, EveryListedNameCanBeSet) {
    for (const NamedSetting& n : NamedSettings()) {
        SCOPED_TRACE(n.name);
        json value;
        // The value comes from the entry's own description, such as its lowest number or its last
        // choice, so a new setting is covered without a change here. A new kind needs its own
        // case, or the value stays null.
        switch (n.kind) {
            case SettingKind::Flag: value = true; break;
            case SettingKind::WholeNumber:
            case SettingKind::NumberOrNone: value = n.min; break;
            case SettingKind::Text:
            case SettingKind::Folder: value = "x"; break;
            case SettingKind::Choice: value = n.choices.back(); break;
            case SettingKind::Words: value = json::array({"x"}); break;
        }
        // The entry keys.NAME is a pattern and not a name to set. Looking up keys.some has to lead
        // back to that entry, while the other names have to find themselves.
        const std::string name = n.name == "keys.NAME" ? "keys.some" : std::string(n.name);
        ASSERT_NE(FindNamedSetting(name), nullptr);
        EXPECT_EQ(FindNamedSetting(name)->name, n.name);
        ServiceSettings s;
        std::string error;
        EXPECT_TRUE(ApplyNamedSetting(s, name, value, {}, &error)) << error;
    }
    // The bare prefix names no key and a backend alone names no setting, so neither is found.
    EXPECT_EQ(FindNamedSetting("keys."), nullptr);
    EXPECT_EQ(FindNamedSetting("stats"), nullptr);
}

// The bundle hands the stats faults and the cloud's pace to its backends,
// at the start and when settings change during a run.
TEST(Services, FaultSettingsReachTheStatsBackend) {
    FakeFrame frame;
    ServiceSinks sinks = frame.Sinks();
    ServiceSettings settings;
    settings.statsInitialised = true;
    settings.statsFaults.refuseRequest = true;
    Services services(settings, sinks.trace, sinks.log, sinks.post);
    // A refused request returns false at once and queues no answer, which is why its trace line
    // stands alone.
    EXPECT_FALSE(services.userStats.RequestCurrentStats());
    // The faults are cleared as a whole before the new one is set; otherwise refuseRequest would
    // still be on and the request below would be turned down before it could fail.
    settings.statsFaults = {};
    settings.statsFaults.receivedResult = StatsResult::Fail;
    services.Apply(settings);
    // This failure is of the other sort: the request is accepted, and the bad result only arrives
    // with the drain.
    EXPECT_TRUE(services.userStats.RequestCurrentStats());
    frame.Drain();
    EXPECT_FALSE(services.userStats.StatsReceived());
    EXPECT_EQ(frame.trace, (std::vector<std::string>{"stats request refused", "stats requested",
                                                     "stats request failed: Fail"}));
}

TEST(Services, OneBundleSharesTheSinksAndTakesSettingsDuringARun) {
    TempFolder dir;
    FakeFrame frame;
    ServiceSinks sinks = frame.Sinks();
    ServiceSettings settings;
    settings.dataDir = dir.Path();
    Services services(settings, sinks.trace, sinks.log, sinks.post);

    // Registered while the stats are still off. The registration has to survive Apply, since the
    // unlock further down relies on it.
    services.userStats.RegisterAchievement({"DJ", "DJ", "", false});
    EXPECT_FALSE(services.userStats.RequestCurrentStats());
    // Starts as true, so finding false later proves that the callback ran.
    bool signedIn = true;
    services.signIn.Authenticate([&](bool ok) { signedIn = ok; });

    // As the runner's `set stats on` and `set signin bob` after launch.
    settings.statsInitialised = true;
    settings.signIn = true;
    settings.userId = "bob";
    // The data folder is fixed when the bundle is built. The user file checked below still lies
    // under the first folder, although the new user id is taken.
    settings.dataDir = dir.Path() / "ignored";
    services.Apply(settings);
    // Delivers the attempt made before Apply, which still answers false although sign-in is on by
    // now.
    frame.Drain();
    EXPECT_FALSE(signedIn) << "the earlier attempt keeps its answer";
    services.signIn.Authenticate([&](bool ok) { signedIn = ok; });
    UserStats& stats = services.userStats;
    ASSERT_TRUE(stats.RequestCurrentStats());
    frame.Drain();
    EXPECT_TRUE(signedIn);
    EXPECT_EQ(services.signIn.LocalUserId(), "bob");
    ASSERT_TRUE(stats.SetAchievement("DJ"));
    ASSERT_TRUE(stats.StoreStats());
    EXPECT_EQ(services.userStats.UserFile(), dir.Path() / "userstats" / "bob.json");
    EXPECT_EQ(services.userStats.HeldAchievement("DJ"), true);

    NativeDialogs& dialogs = services.dialogs;
    dialogs.ShowAlert("m", "t", "OK", "", "", nullptr);
    services.review.RequestReview();
    // The request made with the stats off leaves no line. "stats requested" comes before "signin
    // bob" because a request is traced when it is made and a sign-in when its answer is delivered.
    // No drain follows StoreStats, so "stats stored" is absent, and the two empty button labels do
    // not appear in the dialog line.
    EXPECT_EQ(frame.trace, (std::vector<std::string>{"signin failed", "stats requested", "signin bob", "stats received",
                                                     "achievement DJ unlocked", R"(dialog "t" "m" ["OK"])",
                                                     "review requested"}));
}

}  // namespace
}  // namespace services
