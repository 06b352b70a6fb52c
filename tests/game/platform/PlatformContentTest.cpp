/*
 * Checks the achievement and stat manifest that comes with the content, and the platform objects
 * the game makes with its first scene. The manifest is read while a Game is constructed, so those
 * tests never launch: they read the registered lists or catch the error thrown by the constructor.
 * The object test does launch, then changes scenes and compares pointers and counts to show that
 * the first set is kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformFixture.h"
#include "game/platform/PlatformObjects.h"

namespace {

using platformtest::Game;

// The bundled content registers exactly what the code unlocks and stores, so
// an achievement cannot silently go missing on the service.
TEST(SteamContent, RegistersTheThirteenAchievementsAndStatsOfTheCode) {
    Game g;
    const auto& achievements = g.Stats().Achievements();
    // Has to stop the test on a mismatch, because the loop below indexes by AchievementCount and
    // would run past a shorter list.
    ASSERT_EQ(achievements.size(), static_cast<size_t>(game::AchievementCount));
    for (int i = 0; i < game::AchievementCount; ++i) {
        const services::AchievementDef& d = achievements[static_cast<size_t>(i)];
        // Compared position by position, so the manifest must keep the order of the Achievement
        // enum and not merely contain the same names.
        EXPECT_EQ(d.apiName, game::AchievementApiName(static_cast<game::Achievement>(i)));
        EXPECT_FALSE(d.name.empty()) << d.apiName;
        EXPECT_FALSE(d.description.empty()) << d.apiName;
    }
    const auto& stats = g.Stats().Stats();
    ASSERT_EQ(stats.size(), game::SteamStatNames.size());
    for (size_t i = 0; i < stats.size(); ++i) {
        EXPECT_EQ(stats[i].name, game::SteamStatNames[i]);
        EXPECT_EQ(stats[i].type, services::StatType::Int) << stats[i].name;
        EXPECT_EQ(stats[i].defaultValue, 0) << stats[i].name;
    }
}

TEST(SteamContent, BadEntriesAreContentErrorsNamingFileAndEntry) {
    struct Row {
        const char* manifest;
        const char* entry;
        const char* why;
    };
    // An entry is named by its section and its own name. Where "api" is missing, the "name" text
    // stands in, as in achievements/Nameless.
    const Row rows[] = {
        {R"({"achievements": [{"api": "coward"}, {"api": "coward"}]})", "achievements/coward", "listed twice"},
        {R"({"achievements": [{"api": "coward", "icon": "x.png"}]})", "achievements/coward", "unknown field \"icon\""},
        {R"({"achievements": [{"name": "Nameless"}]})", "achievements/Nameless", "needs an \"api\" name"},
        {R"({"stats": [{"name": "TimeInGame", "type": "int"}, {"name": "TimeInGame", "type": "float"}]})",
         "stats/TimeInGame", "listed twice"},
        {R"({"stats": [{"name": "TimeInGame", "type": "int", "default": 0.5}]})", "stats/TimeInGame",
         "whole number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.manifest);
        testsupport::TempFolder content("platform-content");
        std::filesystem::create_directories(content.Path() / "assets");
        // The folder holds nothing but this manifest, not even a scene, so the checks on the
        // message below make sure that the manifest is what was complained about.
        testsupport::WritePlain(content.Path() / "assets" / "platform.json", row.manifest);
        try {
            Game g(platformtest::GameOptions{.content = content.Path()});
            // Reached only if the constructor accepted the manifest. An exception of another type
            // is not caught below and fails the test too.
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("platform.json"), std::string::npos) << what;
            EXPECT_NE(what.find(row.entry), std::string::npos) << what;
            EXPECT_NE(what.find(row.why), std::string::npos) << what;
        }
    }
}

TEST(NativePlatformObjects, MadeOnceWithTheFirstSceneAndKeptAcrossScenes) {
    // Takes the bundled content because the test travels through 1_LOCATION and MainMenu.
    Game g;
    engine::World& w = *g.world;
    EXPECT_EQ(w.FindObject(game::PlatformObjectName), nullptr) << "made before any scene";
    g.Launch();
    engine::Object* root = w.FindObject(game::PlatformObjectName);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetScene()->IsPersistent());
    for (const char* child : {"SteamBrambleon", "FacebookManager", "AndroidPermissionsCheck", "OpenURL"})
        EXPECT_NE(root->FindChild(child), nullptr) << child;

    w.LoadScene("1_LOCATION");
    g.Frames(1);
    w.LoadScene("MainMenu");
    g.Frames(1);
    // Comparing pointers shows that it is the same object, not a new one with the same name.
    EXPECT_EQ(w.FindObject(game::PlatformObjectName), root);
    int roots = 0;
    for (const engine::Object* o : root->GetScene()->Roots()) roots += o->Name() == game::PlatformObjectName;
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(w.FindAll<game::SteamBrambleon>(true).size(), 1u);
    // No Mark() was set, so this covers the entire run; a second FacebookManager would have
    // reported another activation on creation.
    EXPECT_EQ(g.TraceCount("analytics fb_mobile_activate_app"), 1) << "made again with a later scene";
}

}  // namespace
