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
        EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
    }
    testing::WriteText(dir.Path() / "broken.json", R"({"keys": {"a": "k-SECRET-3"})");
    EXPECT_FALSE(LoadServiceSettings(dir.Path() / "broken.json", s, &error));
    EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
}

TEST(Services, OneBundleSharesTheSinksAndTakesSettingsDuringARun) {
    TempFolder dir;
    FakeFrame frame;
    ServiceSinks sinks = frame.Sinks();
    ServiceSettings settings;
    settings.dataDir = dir.Path();
    Services services(settings, sinks.trace, sinks.log, sinks.post);

    services.userStats.RegisterAchievement({"DJ", "DJ", "", false});
    EXPECT_FALSE(services.userStats.RequestCurrentStats());
    bool signedIn = true;
    services.signIn.Authenticate([&](bool ok) { signedIn = ok; });

    // As the runner's `set stats on` and `set signin bob` after launch.
    settings.statsInitialised = true;
    settings.signIn = true;
    settings.userId = "bob";
    settings.dataDir = dir.Path() / "ignored";
    services.Apply(settings);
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
    EXPECT_EQ(frame.trace, (std::vector<std::string>{"signin failed", "stats requested", "signin bob", "stats received",
                                                     "achievement DJ unlocked", R"(dialog "t" "m" ["OK"])",
                                                     "review requested"}));
}

}  // namespace
}  // namespace services
