/*
 * Covers the hint manager: the countdown text, the naming scheme of hint pictures, and how used
 * hints are remembered and saved. A used hint first waits in a book that outlives the scene, is
 * matched to the next location's list by its picture, and is written to the preferences when the
 * game pauses or is about to save. The tests that need special lists write their own small scenes
 * and start the game on them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../character/AntFixture.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/hints/AntHintsManager.h"
#include "game/platform/SteamBrambleon.h"
#include "game/shell/GameEvents.h"

using anttest::AntGame;
using game::AntHintsManager;

namespace {

// Fractions of a second are cut off and minutes are counted within the hour: 247.9 gives 4 minutes
// and 7 seconds, 3900 is 65 minutes and shows as 5:00. Times already past show as 0:00.
TEST(HintCountdown, MinutesAndWholeSecondsLeft) {
    struct Case {
        double left;
        const char* text;
    };
    const Case cases[] = {
        {247.9, "4:07"}, {0, "0:00"}, {-3, "0:00"}, {0.999, "0:00"}, {59.99, "0:59"},
        {60, "1:00"},    {3900, "5:00"},  // 1 h 5 min: the hours are not shown
        {3600, "0:00"},  {3599, "59:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(AntHintsManager::CountdownText(c.left), c.text) << c.left;
}

// NumberOf removes "Hint" wherever it occurs and leaves other names whole. The scheme is strict
// about case and wants two digits or more.
TEST(HintPictures, NumberAndScheme) {
    EXPECT_EQ(AntHintsManager::NumberOf("Hint07"), "07");
    EXPECT_EQ(AntHintsManager::NumberOf("HintHint33"), "33");
    EXPECT_EQ(AntHintsManager::NumberOf("Tip3"), "Tip3");
    for (const char* good : {"Hint07", "Hint33", "Hint123"}) EXPECT_TRUE(AntHintsManager::InScheme(good)) << good;
    for (const char* bad : {"Hint7", "Tip07", "Hint0x", "hint07", ""}) EXPECT_FALSE(AntHintsManager::InScheme(bad)) << bad;
}

TEST(HintTiming, AWaitOfMoreThanAnHourShowsItsMinutesOnly) {
    AntGame g("2_LOCATION");
    // Ties the calendar clock to the run's own time, so the wait left can be worked out.
    g.world->Clock().Set({2026, 3, 1, 10, 0, 0}, g.world->GetTime().realSinceStart);
    AntHintsManager& m = *AntHintsManager::Instance(*g.world);
    // In minutes, the same length as the 3900 s stored below.
    m.timeBeforeNextHint = 65;
    m.ShowHint();
    g.Run(5);
    m.RemoveHint(46);
    // A little under 1 h 5 min left (the stored moment holds whole seconds,
    // the clock runs on within the second): the hours are not shown.
    AntHintsManager::SetHintWillBeAvailableAt(*g.world, g.world->Now().ToSeconds() + 3900);
    const size_t mark = g.Mark();
    m.ShowHint();
    g.Step();
    // Slightly less than 3900 s is 64 minutes and 59 seconds, and without the hour that leaves
    // 4:59.
    EXPECT_EQ(g.Traced(mark, "hint countdown shown \"4:59\"").size(), 1u);
    // A moment no further off than the manager's own wait must be left as it is.
    EXPECT_EQ(g.Warnings("brought back"), 0);
}

// Two locations whose lists differ: pending hints find their pictures anew.
const char* kManifest = R"({
  "sprites": [{"name": "Hint07", "size": [8, 8]}, {"name": "Hint33", "size": [8, 8]},
              {"name": "Hint01", "size": [8, 8]}, {"name": "Hint05", "size": [8, 8]}, {"name": "Tip3", "size": [8, 8]}],
  "globalVariables": [{"id": 16, "name": "Lost", "initial": false}]
})";

// One manager per location, with a display that starts inactive and a hotspot. The lists are the
// difference that matters between these scenes.
std::string Location(const std::string& name, int buildIndex, const std::string& hints) {
    return R"({"name": ")" + name + R"(", "buildIndex": )" + std::to_string(buildIndex) + R"(, "objects": [
      {"name": "Spot", "components": [{"type": "Hotspot", "size": [1, 1]}]},
      {"name": "Display", "active": false, "components": [{"type": "SpriteRenderer"}]},
      {"name": "Hints", "components": [{"type": "AntHintsManager", "hintContent": "Display", "hintHotspot": "Spot",
        "timeBeforeNextHint": 5, "allHints": [)" + hints + R"(]}]}]})";
}

std::string Entries(std::initializer_list<const char*> pictures) {
    std::string s;
    // The separator goes in front of each entry but the first, so no pictures give an empty list
    // that is still valid JSON.
    for (const char* p : pictures) s += std::string(s.empty() ? "" : ", ") + R"({"hintSprite": ")" + p + R"("})";
    return s;
}

// Must be declared before the game that uses it, so that the folder outlives the game.
struct OwnHints {
    OwnHints() {
        std::filesystem::create_directories(dir.Path() / "assets");
        std::filesystem::create_directories(dir.Path() / "scenes");
        testsupport::WritePlain(dir.Path() / "assets" / "h.json", kManifest);
        testsupport::WritePlain(dir.Path() / "scenes" / "a.json",
                                Location("A_LOCATION", 0, Entries({"Hint07", "Hint07", "Hint05", "Hint33"})));
        testsupport::WritePlain(dir.Path() / "scenes" / "b.json",
                                Location("B_LOCATION", 1, Entries({"Hint33", "Hint01", "Hint07", "Hint07"})));
        testsupport::WritePlain(dir.Path() / "scenes" / "empty.json", Location("Empty_LOCATION", 2, ""));
        testsupport::WritePlain(dir.Path() / "scenes" / "odd.json",
                                Location("Odd_LOCATION", 3, Entries({"Tip3", "Hint01"})));
        testsupport::WritePlain(dir.Path() / "scenes" / "titles.json", R"({"name": "Titles", "buildIndex": 4, "objects": []})");
    }
    // As a member it is ready before the constructor's body writes into it.
    testsupport::TempFolder dir{"hints"};
};

// A hint that was not stored reads as 0, the same as unused.
int Key(AntGame& g, const std::string& key) { return g.world->Prefs().GetInt(key, 0); }

// A key is the picture's name followed by its position in the current list. Hint07 stands at 0 and
// 1 in A but at 2 and 3 in B, so its two pending entries become Hint072 and Hint073. Hint05 is
// missing from B and keeps Hint052 from A.
TEST(PendingHints, AreReboundByPictureInTheNextLocationAndStoredAtItsPause) {
    OwnHints content;
    AntGame g("A_LOCATION", content.dir.Path());
    AntHintsManager::Instance(*g.world)->RemoveHint(7);
    // The first entry is already pending, so the second call takes the other one with the same
    // picture.
    AntHintsManager::Instance(*g.world)->RemoveHint(7);
    AntHintsManager::Instance(*g.world)->RemoveHint(5);  // no entry of it in B: keeps its key from A
    g.ChangeScene("B_LOCATION");
    const auto& pending = AntHintsManager::Book(*g.world).hintsToRemove;
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].Key(), "Hint072");
    EXPECT_EQ(pending[1].Key(), "Hint073");
    EXPECT_EQ(pending[2].Key(), "Hint052");
    // Not on offer here either: the first hint on offer is 33, then 1.
    ASSERT_EQ(AntHintsManager::Book(*g.world).availableHints.size(), 2u);
    // Pending hints are off the offer at once but not in the preferences until the pause.
    EXPECT_EQ(Key(g, "Hint072"), 0);
    game::GameEvents::Of(*g.world).paused.Raise();
    EXPECT_EQ(Key(g, "Hint072"), 1);
    EXPECT_EQ(Key(g, "Hint073"), 1);
    EXPECT_EQ(Key(g, "Hint052"), 1);
    EXPECT_TRUE(AntHintsManager::Book(*g.world).hintsToRemove.empty());
}

// The notice comes just before a save, so the key has to be there when it returns. Hint33 stands
// at position 3 in A, hence Hint333.
TEST(PendingHints, AreStoredBeforeTheGoalsPanelSaves) {
    OwnHints content;
    AntGame g("A_LOCATION", content.dir.Path());
    AntHintsManager::Instance(*g.world)->RemoveHint(33);
    game::GameEvents::Of(*g.world).savingSoon.Raise();
    EXPECT_EQ(Key(g, "Hint333"), 1);
}

// Decided on arrival in Titles from the stored moment of the next hint: a run without one earns
// the achievement, a run that showed a hint does not.
TEST(SmartAchievement, ArrivingInTitlesWithNoHintHandedOut) {
    OwnHints content;
    {
        AntGame g("A_LOCATION", content.dir.Path());
        g.ChangeScene("Titles");
        ASSERT_NE(game::SteamBrambleon::InstanceIfAny(*g.world), nullptr);
        EXPECT_TRUE(game::SteamBrambleon::InstanceIfAny(*g.world)->m_bSmart);
    }
    {
        AntGame g("A_LOCATION", content.dir.Path());
        AntHintsManager::Instance(*g.world)->ShowHint();
        g.Run(1);
        g.ChangeScene("Titles");
        EXPECT_FALSE(game::SteamBrambleon::InstanceIfAny(*g.world)->m_bSmart);
    }
    {
        // Cleared keys count as none handed out again; an unreadable value does not.
        AntGame g("A_LOCATION", content.dir.Path());
        // Text that cannot be read still shows that something was stored, so it counts against the
        // achievement.
        g.world->Prefs().SetString(AntHintsManager::AvailableAtKey, "garbage");
        g.ChangeScene("Titles");
        EXPECT_FALSE(game::SteamBrambleon::InstanceIfAny(*g.world)->m_bSmart);
    }
}

// Repeated requests on an empty list warn once, and a refused request must leave canShowHint true,
// or later ones would be blocked.
TEST(BadHintContent, AnEmptyListIsOneWarningAndARequestShowsNothing) {
    OwnHints content;
    AntGame g("Empty_LOCATION", content.dir.Path());
    AntHintsManager& m = *AntHintsManager::Instance(*g.world);
    m.ShowHint();
    g.Run(1);
    m.ShowHint();
    g.Run(1);
    m.RemoveHint(3);
    g.Run(1);
    EXPECT_EQ(g.Warnings("allHints is empty"), 1);
    EXPECT_EQ(g.Warnings("no hint is left on offer"), 1);
    EXPECT_FALSE(g.Obj("Display").LiveInTree());
    EXPECT_TRUE(AntHintsManager::Book(*g.world).canShowHint);
}

TEST(BadHintContent, APictureOutsideTheSchemeIsOneWarningAndTheRestWorks) {
    OwnHints content;
    AntGame g("Odd_LOCATION", content.dir.Path());
    // Comes from loading the scene, before a hint is requested.
    EXPECT_EQ(g.Warnings("\"Tip3\" at position 0 is not \"Hint\" and two digits"), 1);
    AntHintsManager& m = *AntHintsManager::Instance(*g.world);
    m.RemoveHint(1);
    game::GameEvents::Of(*g.world).paused.Raise();
    // Hint01 is second in this list, so its key ends in position 1.
    EXPECT_EQ(Key(g, "Hint011"), 1);
    const size_t mark = g.Mark();
    m.ShowHint();
    g.Run(1);
    // The odd picture is warned about but stays on offer, and can still be shown.
    EXPECT_EQ(g.Traced(mark, "hint shown Tip3").size(), 1u);
}

// Removing a hint schedules a save as a pending call. Stopping the display must end just the
// display, because cancelling the pending calls too would lose that save.
TEST(HintStopping, StopHintHidesAtOnceAndKeepsTheScheduledSaves) {
    OwnHints content;
    AntGame g("A_LOCATION", content.dir.Path());
    AntHintsManager& m = *AntHintsManager::Instance(*g.world);
    m.RemoveHint(5);
    m.ShowHint();
    g.Run(1);
    EXPECT_TRUE(g.Obj("Display").LiveInTree());
    m.StopHint();
    // No frame passes between the stop and these checks, so both effects belong to the call
    // itself.
    EXPECT_FALSE(g.Obj("Display").LiveInTree());
    EXPECT_TRUE(AntHintsManager::Book(*g.world).canShowHint);
    EXPECT_TRUE(m.IsCallPending("TryToSaveGame"));
}

}  // namespace
