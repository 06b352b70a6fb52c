/*
 * Tests the on-screen buttons, the inventory bar they open, the walk cursor's switch and the
 * marker left by a touch. Most tests start a location, wait for its buttons, then raise a game
 * event or change the framework's state and look at what is shown. The bar depends on the pointer
 * as well: it shuts by itself once the pointer leaves the top of the screen, so tests that want it
 * open place the pointer first.
 */
#include <gtest/gtest.h>

#include "adventure/Cursor.h"
#include "adventure/Menu.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/input/MobileInputButtons.h"
#include "game/input/WalkCursorManager.h"
#include "game/shell/GameEvents.h"
#include "game/inventory/BarFixture.h"

namespace {

using bartest::BarGame;

struct Buttons {
    explicit Buttons(const char* scene) : g(scene) {
        // The first location holds its buttons back until this local is set, so it is set before
        // the wait below.
        if (std::string(scene) == "1_LOCATION") g.Fw().SetLocal(8, true);
        g.Run(1.1);
    }
    bool Shown(const char* name) { return g.Obj(name).LiveInTree(); }
    bool BarOpen() { return g.Fw().FindMenu("InventoryUp")->IsOn(); }
    void OpenBar() {
        // The pointer goes into the bar's zone first; left below 810, it would shut the bar again
        // in the following step.
        g.MovePointer({960, 1040});
        g.One<game::MobileInputButtons>().SetInventoryState(true, false);
        g.Step();
    }
    BarGame g;
};

TEST(TouchControls, AVideoCutsceneHidesTheGroupAndItsEndShutsTheBar) {
    Buttons b("4_LOCATION");
    ASSERT_TRUE(b.Shown("openMenuButton"));
    b.OpenBar();
    ASSERT_TRUE(b.BarOpen());
    auto& events = game::GameEvents::Of(*b.g.world);
    events.videoCutscene.Raise(true);
    EXPECT_FALSE(b.Shown("openMenuButton"));
    // The menu panel closing meanwhile does not bring them back.
    b.g.One<game::MobileInputButtons>().SetContentState(true);
    EXPECT_FALSE(b.Shown("openMenuButton"));
    events.videoCutscene.Raise(false);
    EXPECT_TRUE(b.Shown("openMenuButton"));
    EXPECT_FALSE(b.BarOpen());
    EXPECT_TRUE(b.Shown("openInventoryButton"));
    EXPECT_FALSE(b.Shown("hintButton"));
}

TEST(TouchControls, AnExpandingGoalCardShutsTheBar) {
    Buttons b("4_LOCATION");
    b.OpenBar();
    game::GameEvents::Of(*b.g.world).goalCardExpanding.Raise(3);
    // Checked without a step in between: the bar must shut while the event is being raised.
    EXPECT_FALSE(b.BarOpen());
}

// The bar stays open only while the pointer, or the last touch, is in the
// top quarter of the screen: at or above 810 of 1080.
TEST(TouchControls, ThePointerBelowThreeQuartersShutsTheBar) {
    // Touches outrank the mouse: in the fourth case the mouse is at 1040, yet a touch at 300 shuts
    // the bar. With two touches the last one decides, so 300 followed by 1000 keeps it open.
    struct Case {
        const char* label;
        std::vector<engine::Vec2> touches;
        engine::Vec2 mouse;
        bool open;
    } cases[] = {
        {"mouse in the bar", {}, {960, 1040}, true},
        {"mouse on the line", {}, {960, 810}, true},
        {"mouse just below", {}, {960, 809}, false},
        {"touch below", {{960, 300}}, {960, 1040}, false},
        {"last touch in the bar", {{960, 300}, {960, 1000}}, {960, 1040}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Buttons b("4_LOCATION");
        b.OpenBar();
        b.g.MovePointer(c.mouse);
        // An empty list means that no touch is queued at all, which leaves the decision to the
        // mouse.
        if (!c.touches.empty()) b.g.world->GetInput().QueueTouches(c.touches);
        b.g.Step(2);
        EXPECT_EQ(b.BarOpen(), c.open);
    }
}

TEST(TouchControls, TheFirstLocationWaitsForItsOpeningAndForTheCutscene) {
    BarGame g("1_LOCATION");
    g.Run(2);
    EXPECT_FALSE(g.Obj("openMenuButton").LiveInTree());
    // The cutscene starts before the local is set, so from then on it is the only thing holding
    // the buttons back.
    g.Fw().SetGameState(adventure::GameState::Cutscene);
    g.Fw().SetLocal(8, true);
    g.Run(2);
    EXPECT_FALSE(g.Obj("openMenuButton").LiveInTree());
    EXPECT_FALSE(g.One<game::MobileInputButtons>().canShowButtons);
    g.Fw().SetGameState(adventure::GameState::Normal);
    // Nothing tells the buttons that the cutscene is over; they have to notice the state
    // themselves within about a second.
    g.Run(1.05);
    EXPECT_TRUE(g.Obj("openMenuButton").LiveInTree());
    EXPECT_TRUE(g.One<game::MobileInputButtons>().canShowButtons);
}

TEST(TouchControls, APressDuringACutsceneOnlySoundsTheError) {
    Buttons b("4_LOCATION");
    auto& buttons = b.g.One<game::MobileInputButtons>();
    b.g.Fw().SetGameState(adventure::GameState::Cutscene);
    const size_t mark = b.g.Mark();
    // The second argument tells a player's press from a call by the game: true is refused with a
    // sound during a cutscene, false goes through.
    buttons.SetInventoryState(true, true);
    EXPECT_FALSE(b.BarOpen());
    EXPECT_TRUE(b.Shown("openInventoryButton"));
    EXPECT_FALSE(b.Shown("closeInventoryButton"));
    EXPECT_EQ(b.g.Count(mark, "sound touchError"), 1);
    EXPECT_EQ(b.g.Count(mark, "sound touchClick"), 0);
    // Told by the game itself, it goes through, silently.
    buttons.SetInventoryState(true, false);
    EXPECT_TRUE(b.BarOpen());
    // "sound " matches any sound, so the total of 1 is still the error from the press and the
    // second call added none.
    EXPECT_EQ(b.g.Count(mark, "sound "), 1);
}

TEST(TouchControls, TheHintButtonAsksForAHintAndClicksWhateverTheAnswer) {
    Buttons b("4_LOCATION");
    auto& buttons = b.g.One<game::MobileInputButtons>();
    int asked = 0;
    // This subscriber only counts and gives no answer, and the click must sound all the same.
    game::GameEvents::Of(*b.g.world).hintWanted.Subscribe(buttons, [&asked] { ++asked; });
    const size_t mark = b.g.Mark();
    buttons.hintButton.Get()->clicked.Raise();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(b.g.Count(mark, "sound touchClick"), 1);
}

TEST(WalkCursor, TheStoredWishCountsInTheFirstLocationOnly) {
    struct Case {
        const char* scene;
        bool opening;
        int stored;
        bool on;
    } cases[] = {
        {"1_LOCATION", true, 1, true}, {"1_LOCATION", true, 0, false}, {"1_LOCATION", false, 1, false},
        {"6_LOCATION", false, 0, true},
    };
    // Row three has the wish stored but the opening not done, so the cursor stays off; row four
    // has a stored 0, which the sixth location ignores.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " stored " + std::to_string(c.stored));
        BarGame g(c.scene);
        g.world->Prefs().SetInt("WalkCursorEnabled", c.stored);
        if (c.opening) g.Fw().SetLocal(8, true);
        auto& cursor = g.world->Shared<adventure::Cursor>();
        // Starts from the opposite of the expected value, so the case passes only if the component
        // really writes it.
        cursor.SetWalkCursorAllowed(!c.on);
        // Attached last, so that the preference, the local and the opposite value are in place
        // before it first runs.
        g.world->CreateObject("walkCursorProbe").Attach<game::WalkCursorManager>();
        g.Step();
        EXPECT_EQ(cursor.WalkCursorAllowed(), c.on);
    }
}

TEST(TouchMarker, APressLeavesAMarkerThatGoesAfterItsDelay) {
    BarGame g("1_LOCATION");
    auto& in = g.world->GetInput();
    in.QueuePointerMove({700, 300});
    in.QueuePointerButton(0, true);
    in.QueuePointerLater(0, false);
    g.Step();
    auto markers = [&] {
        int n = 0;
        // Counts live root objects only, so a marker that is merely switched off counts as gone
        // too.
        for (auto& s : g.world->LoadedScenes())
            for (auto* r : s->Roots()) n += r->Name() == "touchPrefab" && r->LiveSelf();
        return n;
    };
    EXPECT_EQ(markers(), 1);
    // Counts from the start of the trace, so a second marker from any earlier moment would fail
    // here.
    EXPECT_EQ(g.Count(0, "touch marker at 700,300"), 1);
    g.Run(0.6);
    EXPECT_EQ(markers(), 0);
}

}  // namespace
