/*
 * Runs the goals panel in a started game: its cards, the sliding list, the button that opens it
 * and the overlay that presents a completed or newly started goal. Progress lives in two
 * preferences, the current goal's index and whether it is active, and cards, list and overlay
 * derive their state from them. Showing, hiding and presenting are spread over frames, so a test
 * makes the call, checks what must hold at once, then runs time and checks the end. Global 41
 * allows goals and global 40 tells the rest of the game that the panel is busy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/ShellFixture.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/goals/GoalItemView.h"
#include "game/goals/GoalsPanel.h"
#include "game/media/CustomVideoPlayer.h"
#include "game/shell/GameEvents.h"

namespace {

using shelltest::DataDir;
using shelltest::Game;
using game::GoalItemView;
using game::GoalsPanel;

// Throwing ends the test with a readable message where a null panel would crash it.
GoalsPanel& Panel(Game& g) {
    GoalsPanel* p = GoalsPanel::Instance(*g.world);
    if (!p) throw std::runtime_error("no goals panel");
    return *p;
}

// A card's position in the list is also its goal number, so Card(p, 3) is the card of goal 3; a
// number past the end throws.
GoalItemView& Card(GoalsPanel& p, int n) { return *p.items.at(static_cast<size_t>(n)).Get(); }

float Width(GoalItemView& card) { return card.itemRect.Get()->GetSize().x; }

// Reads the object's own switch, so cards can be checked while the list around them is closed. A
// reference that is not set counts as off.
bool On(const engine::Ref<engine::Object>& o) { return o.Get() && o.Get()->LiveSelf(); }
// The same question for a component, put to the object that carries it.
template <class T>
bool OnOf(const engine::Ref<T>& c) {
    return c.Get() && c.Get()->GetObject().LiveSelf();
}

// 0 while the list is open, ShowButtonOffset while it is closed.
float ButtonX(GoalsPanel& p) {
    return p.showGoalsButton.Get()->GetObject().Find<engine::LayoutRect>()->GetAnchorOffset().x;
}
engine::Image& ButtonImage(GoalsPanel& p) { return *p.showGoalsButton.Get()->GetObject().Find<engine::Image>(); }

// In a location with the menu allowed, goals enabled, and the given progress.
void InLocation(Game& g, const std::string& scene, int current, bool active) {
    // Progress is stored before the scene starts, so the panel finds it at its first look.
    g.Prefs().SetInt("CurrentGoalIndex", current);
    g.Prefs().SetInt("HasActiveGoal", active ? 1 : 0);
    if (scene == "1_LOCATION") {
        g.ReadyInFirstLocation();
    } else {
        g.Prefs().SetInt("IntroWasShowed", 1);
        g.StartIn(scene);
        g.Step(2);
    }
    // Without this global the panel hides its button and holds global 40 down.
    g.Fw().SetGlobal(41, true);
    g.Run(0.2);  // past the panel's own look at the new scene
}

// A regular card compares its own number with the stored one: below is done, equal is ready if the
// goal is active, the rest is locked. With goal 3 active, card 4 is locked; with goal 3 not
// started, card 3 is locked too.
TEST(GoalCards, StateFromTheStoredProgress) {
    struct Case {
        const char* name;
        int index;
        GoalItemView::GoalItemType type;
        int current;
        bool active;
        bool locked, ready, done;
    } cases[] = {
        {"below the current goal: done", 1, GoalItemView::GoalItemType::Regular, 3, false, false, false, true},
        {"the current goal, started: ready", 3, GoalItemView::GoalItemType::Regular, 3, true, false, true, false},
        {"the current goal, not started: locked", 3, GoalItemView::GoalItemType::Regular, 3, false, true, false, false},
        {"above the current goal: locked", 4, GoalItemView::GoalItemType::Regular, 3, true, true, false, false},
        {"the final card is never locked", 10, GoalItemView::GoalItemType::Final, 3, false, false, false, false},
    };
    DataDir data;
    Game g(data.Path());
    g.ReadyInFirstLocation();
    GoalsPanel& p = Panel(g);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.Prefs().SetInt("CurrentGoalIndex", c.current);
        g.Prefs().SetInt("HasActiveGoal", c.active ? 1 : 0);
        GoalItemView& card = Card(p, c.index);
        ASSERT_EQ(card.goalItemType, c.type);
        // Cards take up changed preferences here; without the call they would still show the
        // previous row.
        p.InitItems();
        EXPECT_EQ(card.IsLocked(), c.locked);
        EXPECT_EQ(card.IsReady(), c.ready);
        EXPECT_EQ(card.IsDone(), c.done);
        EXPECT_EQ(OnOf(card.lockedDataImage), c.locked);
        EXPECT_EQ(On(card.readyStateView), c.ready);
        EXPECT_EQ(On(card.doneStateView), c.done);
        // The final card carries the locked badge although IsLocked() is false for it, so the
        // badge and the method must not be taken for the same thing.
        EXPECT_EQ(On(card.lockedStateView), c.type == GoalItemView::GoalItemType::Final);
        EXPECT_FALSE(On(card.failStateView));
        // The badges hang under this parent. A locked regular card shows its lock picture instead,
        // so the parent is off.
        EXPECT_EQ(On(card.stateParent), c.ready || c.done || c.type == GoalItemView::GoalItemType::Final);
        EXPECT_EQ(On(card.regularItemView), c.type == GoalItemView::GoalItemType::Regular);
        EXPECT_EQ(On(card.finalItemView), c.type == GoalItemView::GoalItemType::Final);
    }
    // A stored "true" other than 1 is false.
    g.Prefs().SetInt("HasActiveGoal", 2);
    EXPECT_FALSE(GoalsPanel::HasActiveGoal(*g.world));
}

// The expansion has no fixed duration: 77 frames at 60 fps are about 1.28 s, while at 5 fps one
// frame of 0.2 s, longer than a sixth of a second, covers the whole way.
TEST(GoalCards, ExpansionTakesSeventySevenFramesAtSixtyAndOneAboveASixthOfASecond) {
    for (int fps : {60, 5}) {
        SCOPED_TRACE(fps);
        DataDir data;
        engine::WorldSettings s;
        s.fps = fps;
        Game g(data.Path(), s);
        InLocation(g, "2_LOCATION", 3, true);
        GoalsPanel& p = Panel(g);
        p.Show(true);
        GoalItemView& card = Card(p, 3);
        EXPECT_TRUE(card.IsProcessing());
        int frames = 0;
        // The limit turns an expansion that does not end into a failed check instead of a hang.
        while (card.IsProcessing() && frames < 1000) {
            g.Step();
            ++frames;
        }
        EXPECT_EQ(frames, fps == 60 ? 77 : 1);
        // Compared exactly, so the last step has to land on the opened size and not merely near
        // it.
        EXPECT_EQ(Width(card), GoalItemView::openedSize.x);
        EXPECT_TRUE(card.IsOpened());
    }
}

TEST(GoalCards, TapsExpandOneCardAndCollapseTheOthers) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 3, true);
    GoalsPanel& p = Panel(g);
    p.Show(true);
    // Time for the list to open and for the ready card to expand by itself.
    g.Run(3);
    ASSERT_TRUE(p.IsOpened());
    ASSERT_TRUE(Card(p, 3).IsOpened());

    // The final card expands on a tap; the ready one collapses.
    Card(p, 10).interactButton.Get()->clicked.Raise();
    // Longer than the 77 frames, about 1.28 s, that an expansion takes.
    g.Run(1.5);
    EXPECT_TRUE(Card(p, 10).IsOpened());
    EXPECT_FALSE(Card(p, 3).IsOpened());
    // The strip followed the expanding card into view.
    EXPECT_NEAR(p.scrollRect.Get()->GetContent()->GetObject().transform.Position().x, 1920, 3);
    // Exact again: a collapse must end on the closed size, or small remainders would add up in the
    // strip.
    EXPECT_EQ(Width(Card(p, 3)), GoalItemView::closedSize.x);

    // A locked card announces itself, so the others collapse, but stays shut.
    Card(p, 6).interactButton.Get()->clicked.Raise();
    g.Run(1.5);
    EXPECT_FALSE(Card(p, 10).IsOpened());
    EXPECT_FALSE(Card(p, 6).IsOpened());
    EXPECT_EQ(Width(Card(p, 6)), GoalItemView::closedSize.x);

    // A tap on a busy card is ignored.
    Card(p, 2).interactButton.Get()->clicked.Raise();
    // One frame in, card 2, done because it lies below goal 3, is still expanding.
    g.Step();
    ASSERT_TRUE(Card(p, 2).IsProcessing());
    const float w = Width(Card(p, 2));
    Card(p, 2).interactButton.Get()->clicked.Raise();
    g.Step();
    // Still growing after the second tap, so that tap neither turned the expansion round nor
    // stopped it.
    EXPECT_GT(Width(Card(p, 2)), w);
}

// Stopping the collapse skips its own ending, so the stop has to clear the busy state as well.
// Otherwise the card would ignore taps from then on.
TEST(GoalCards, ALockedCardStoppedMidCollapseIsFreeAgain) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 3, true);
    GoalsPanel& p = Panel(g);
    p.Show(true);
    g.Run(3);
    GoalItemView& locked = Card(p, 5);
    // A locked card does not expand by itself, so it is widened by hand to give the collapse
    // something to shrink.
    locked.itemRect.Get()->SetSize({800, 365});
    locked.Hide(false, true);
    // Three frames are far too few to finish, which leaves the card in the middle of its collapse.
    g.Step(3);
    ASSERT_TRUE(locked.IsProcessing());
    // Shown anyway: its collapse stops and, locked, nothing else starts.
    locked.Show(false, true);
    // Checked without a step: the card must be free as soon as Show returns.
    EXPECT_FALSE(locked.IsProcessing());
    g.Run(2);  // the others finish collapsing
    // So a tap on it is taken again: it announces itself and the open card shuts.
    Card(p, 3).interactButton.Get()->clicked.Raise();
    g.Run(2);
    ASSERT_TRUE(Card(p, 3).IsOpened());
    locked.interactButton.Get()->clicked.Raise();
    g.Run(2);
    EXPECT_FALSE(Card(p, 3).IsOpened());
}

// The target is the card's x with its sign turned, raised to at least 1920 and then cut to the
// strip's width. A card at -500 gives 500 and so 1920; one at 200 gives -200 and also 1920; one at
// -9000 gives 9000 and so the width.
TEST(GoalsList, ScrollTargetIsClampedBetween1920AndTheStripWidth) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 3, true);
    GoalsPanel& p = Panel(g);
    engine::LayoutRect* strip = p.scrollRect.Get()->GetContent();
    const float width = strip->GetSize().x;
    struct Case {
        int goal;
        float cardX;
        float expected;
    } cases[] = {
        {3, -3300, 3300},       // within the bounds: the card's left edge at the view's
        {3, -500, 1920},        // the lower bound
        {3, -9000, width},      // the upper bound
        {3, 200, 1920},         // negative targets meet the lower bound first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardX);
        g.Prefs().SetInt("CurrentGoalIndex", c.goal);
        Card(p, c.goal).Find<engine::LayoutRect>()->SetAnchorOffset({c.cardX, 0});
        // Show is ignored while the list is open, so from the second row on it has to be closed
        // first, or the strip would keep the previous target.
        if (p.IsOpened()) {
            p.Hide();
            g.Run(3);
        }
        ASSERT_FALSE(p.IsVisible());
        p.Show(true);
        // A long run, because the strip must have settled to within 0.05.
        g.Run(6);
        ASSERT_TRUE(p.IsOpened());
        EXPECT_NEAR(strip->GetObject().transform.Position().x, c.expected, 0.05f);
    }
}

// Follows one whole cycle. Visibility and background change within the call to Show, while
// IsOpened and the free scrolling are checked once the slide has had time to end; closing undoes
// them in the same spread-out way.
TEST(GoalsList, OpeningAndClosing) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 3, false);
    GoalsPanel& p = Panel(g);
    ASSERT_FALSE(g.Fw().GetGlobal(40));
    EXPECT_EQ(ButtonX(p), GoalsPanel::ShowButtonOffset);

    // Opening first brings the stored goal up to where the story is.
    g.Prefs().SetInt("CurrentGoalIndex", 1);
    p.Show(true);
    // Stored as 1, but outside the first location the story has reached at least 3, and Show
    // writes that back.
    EXPECT_EQ(GoalsPanel::CurrentGoalIndex(*g.world), 3);
    EXPECT_TRUE(p.IsVisible());
    EXPECT_TRUE(p.content.Get()->GetObject().LiveSelf());
    EXPECT_TRUE(p.background.Get()->Enabled());
    EXPECT_TRUE(p.background.Get()->GetTakesPointer());
    g.Step(2);
    // The button reaches its open place within two frames, well before the strip has finished
    // sliding.
    EXPECT_EQ(ButtonX(p), 0);
    g.Run(3);
    EXPECT_TRUE(p.IsOpened());
    EXPECT_TRUE(g.Fw().GetGlobal(40));
    EXPECT_TRUE(p.scrollRect.Get()->GetHorizontal());
    EXPECT_EQ(p.scrollRect.Get()->GetScrollLimit(), engine::ScrollLimit::Spring);
    // The current goal is locked: no card expands, but the strip still came to it.
    EXPECT_FALSE(Card(p, 3).IsOpened());
    EXPECT_NEAR(p.scrollRect.Get()->GetContent()->GetObject().transform.Position().x, 3300, 0.05f);

    // Opening again while open is ignored.
    p.Show(true);
    // A second opening would have made the panel busy again.
    EXPECT_FALSE(p.IsProcessing());

    p.Hide();
    EXPECT_TRUE(p.IsProcessing());
    g.Run(2);
    EXPECT_FALSE(p.IsVisible());
    EXPECT_FALSE(g.Fw().GetGlobal(40));
    EXPECT_FALSE(p.background.Get()->Enabled());
    EXPECT_FALSE(p.background.Get()->GetTakesPointer());
    // The closed strip rests beyond the normal 0 to 1 range, which keeps the cards out of view.
    EXPECT_NEAR(p.scrollRect.Get()->GetNormalizedPosition().x, 1.8f, 1e-3f);
    EXPECT_EQ(ButtonX(p), GoalsPanel::ShowButtonOffset);
    // Dragging is switched off with the list.
    EXPECT_FALSE(p.scrollRect.Get()->GetHorizontal());
}

// The place where a closing strip comes to rest is a normalized position, which has no useful
// meaning when the strip does not exceed its view. Closing must still come to an end instead of
// waiting to arrive there.
TEST(GoalsList, ClosingAStripNoWiderThanItsViewEnds) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 3, true);
    GoalsPanel& p = Panel(g);
    p.scrollRect.Get()->GetContent()->SetSizeOffset({1000, 365});
    p.Show(true);
    g.Run(3);
    ASSERT_TRUE(p.IsOpened());
    p.Hide();
    g.Run(1);
    EXPECT_FALSE(p.IsVisible());
}

// Goal 11 has no card to expand or scroll to. Opening has to finish without one, otherwise the
// panel would stay busy and could not be closed.
TEST(GoalsList, OpeningWithAGoalBeyondTheCards) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 11, true);
    GoalsPanel& p = Panel(g);
    p.Show(true);
    g.Run(1);
    EXPECT_TRUE(p.IsOpened());
    p.Hide();
    g.Run(2);
    EXPECT_FALSE(p.IsVisible());
}

TEST(GoalsList, ClosedButtonHoldsItsPlaceWithTheNotchInLandscapeLeft) {
    struct Case {
        engine::Orientation orientation;
        float expected;
    } cases[] = {{engine::Orientation::LandscapeLeft, 157}, {engine::Orientation::LandscapeRight, 87}};
    for (const Case& c : cases) {
        DataDir data;
        // Platform, safe area and orientation are handed over when the game is built, so each row
        // needs a game of its own.
        engine::WorldSettings s;
        s.platform.platform = engine::Platform::IPhone;
        s.screen.safeArea = {0, 0, 1780, 1080};
        s.screen.height = 1180;
        s.screen.orientation = c.orientation;
        Game g(data.Path(), s);
        InLocation(g, "2_LOCATION", 3, true);
        GoalsPanel& p = Panel(g);
        // Pushed out of place on purpose: after one frame the panel must have put the button back.
        // LandscapeLeft keeps it 70 further in than LandscapeRight, 157 against 87.
        p.showGoalsButton.Get()->GetObject().Find<engine::LayoutRect>()->SetAnchorOffset({20, 0});
        g.Step();
        EXPECT_EQ(ButtonX(p), c.expected);
    }
}

TEST(GoalsList, ButtonShowsOnlyInLocationsWithGoalsEnabledAndIsBlackInTheSixth) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 3, false);
    GoalsPanel& p = Panel(g);
    g.Run(0.2);
    EXPECT_TRUE(ButtonImage(p).Enabled());
    EXPECT_EQ(ButtonImage(p).GetColor(), (engine::Color{1, 1, 1, 1}));

    g.Fw().SetGlobal(41, false);
    // Set by hand to show that the panel takes it down again within a frame while goals are off.
    g.Fw().SetGlobal(40, true);
    g.Step();
    EXPECT_FALSE(g.Fw().GetGlobal(40));  // goals off hold "busy" down
    // The button is shown or hidden when this routine looks at the scene. Starting it here saves
    // waiting for the panel's next own look.
    p.StartRoutine(p.SetContentState(true, 0));
    g.Step();
    EXPECT_FALSE(ButtonImage(p).Enabled());

    g.Fw().ChangeScene("6_LOCATION");
    g.Step(3);
    // The colour follows the scene even while goals are off and the button is hidden.
    EXPECT_EQ(ButtonImage(p).GetColor(), (engine::Color{0, 0, 0, 1}));

    // Nothing is shown before any goal, nor outside the locations.
    g.Fw().SetGlobal(41, true);
    // Goals are allowed again, so the missing progress, index 0 and nothing active, is the one
    // thing left that can hide the button.
    g.Prefs().SetInt("CurrentGoalIndex", 0);
    g.Prefs().SetInt("HasActiveGoal", 0);
    p.StartRoutine(p.SetContentState(true, 0));
    g.Step();
    EXPECT_FALSE(ButtonImage(p).Enabled());
}

// The event does both things within the raise: it starts closing the list and hides the button.
// When the video ends the button returns at once, but the list is not opened again.
TEST(GoalsList, AVideoCutsceneClosesTheList) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 3, true);
    GoalsPanel& p = Panel(g);
    p.Show(true);
    g.Run(3);
    ASSERT_TRUE(p.IsOpened());
    game::CustomVideoPlayer::OnVideoCutsceneStateChanged(*g.world).Raise(true);
    EXPECT_TRUE(p.IsProcessing());
    EXPECT_FALSE(ButtonImage(p).Enabled());
    g.Run(2);
    EXPECT_FALSE(p.IsVisible());
    game::CustomVideoPlayer::OnVideoCutsceneStateChanged(*g.world).Raise(false);
    EXPECT_TRUE(ButtonImage(p).Enabled());
}

// The stored goal is first raised to the story's minimum, 3 outside the first location or 9 once
// global 11 is set, and then compared with the goal reported. With 1 stored, reporting 2 raises it
// to 3 and is refused because 2 is not 3, yet the 3 stays stored.
TEST(GoalCompletion, AcceptedForTheCurrentGoalOrTheOneTheStoryMinimumMakesCurrent) {
    struct Case {
        const char* name;
        const char* scene;
        int current;
        bool late;
        int goal;
        bool accepted;
        int currentAfter;  // right after the call
    } cases[] = {
        {"the current goal", "2_LOCATION", 4, false, 4, true, 4},
        {"an earlier goal", "2_LOCATION", 4, false, 2, false, 4},
        {"a later goal", "2_LOCATION", 4, false, 5, false, 4},
        {"raised to 3 outside the first location, then 3", "2_LOCATION", 1, false, 3, true, 3},
        {"raised to 3 outside the first location, then 2", "2_LOCATION", 1, false, 2, false, 3},
        {"the late story raises to 9", "2_LOCATION", 4, true, 9, true, 9},
        {"the first location without its flag: 0", "1_LOCATION", 0, false, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir data;
        Game g(data.Path());
        InLocation(g, c.scene, c.current, true);
        g.Fw().SetGlobal(11, c.late);
        GoalsPanel& p = Panel(g);
        p.CompleteGoal(c.goal);
        // Acceptance shows at once, before a frame has passed.
        EXPECT_EQ(p.IsVisible(), c.accepted);
        EXPECT_EQ(GoalsPanel::CurrentGoalIndex(*g.world), c.currentAfter);
        if (c.accepted) {
            // Long enough for the whole presentation. The index moves on during it, not at the
            // call, which is why currentAfter still holds the old number.
            g.Run(20);
            EXPECT_EQ(GoalsPanel::CurrentGoalIndex(*g.world), c.goal + 1);
            EXPECT_FALSE(p.IsVisible());
        }
    }
}

// The overlay uses one card for whichever goal is presented, so dressing it must also undo what
// the previous goal left switched on.
TEST(GoalCompletion, TheOverlayCardIsDressedForTheGoal) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 7, true);
    GoalsPanel& p = Panel(g);
    GoalItemView& card = *p.completedGoalItem.Get();

    card.InitCompletedGoal(7, false, false);
    EXPECT_EQ(card.dataText.Get()->GetText(), "Build a raft");
    EXPECT_TRUE(On(card.regularItemView));
    EXPECT_FALSE(On(card.finalItemView));
    EXPECT_EQ(card.itemViewDataImage.Get()->GetSprite(), p.itemSprites[7]);
    EXPECT_FALSE(OnOf(card.lockedDataImage));
    EXPECT_FALSE(On(card.stateParent));
    // It starts at zero size, from which the presentation lets it pop up.
    EXPECT_EQ(card.GetObject().transform.Scale(), (engine::Vec3{0, 0, 0}));

    // The final goal before it is known: the final look, no picture, locked.
    card.InitCompletedGoal(10, true, true);
    EXPECT_FALSE(On(card.regularItemView));
    EXPECT_TRUE(On(card.finalItemView));
    EXPECT_FALSE(OnOf(card.itemViewFinalDataImage));
    EXPECT_TRUE(OnOf(card.lockedFinalDataImage));
    // Fully opaque at first; the start of a goal fades this lock out.
    EXPECT_EQ(card.lockedFinalDataImage.Get()->GetFadeAlpha(), 1);

    // A goal without a picture keeps the one the card had.
    const engine::Sprite* before = card.itemViewDataImage.Get()->GetSprite();
    card.InitCompletedGoal(40, false, false);
    EXPECT_EQ(card.itemViewDataImage.Get()->GetSprite(), before);
    // A goal without a text falls back to "Goal" and its number.
    EXPECT_EQ(card.dataText.Get()->GetText(), "Goal40");
}

TEST(GoalStart, SetsTheActiveFlagAndLeavesTheCurrentGoal) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 4, false);
    GoalsPanel& p = Panel(g);
    // Goal 4 is current but not started, which is what StartGoal needs to change.
    ASSERT_TRUE(Card(p, 4).IsLocked());
    p.StartGoal(4);
    EXPECT_TRUE(GoalsPanel::HasActiveGoal(*g.world));
    EXPECT_EQ(GoalsPanel::CurrentGoalIndex(*g.world), 4);
    EXPECT_TRUE(g.Fw().GetGlobal(40));
    g.Step();
    EXPECT_TRUE(p.completePanel.Get()->LiveSelf());
    // The final goal first: its lock fades out and the locked badge pops.
    GoalItemView& overlay = *p.completedGoalItem.Get();
    EXPECT_TRUE(On(overlay.finalItemView));
    // The first frame shows the lock before its fade begins.
    EXPECT_EQ(overlay.lockedFinalDataImage.Get()->GetFadeAlpha(), 1);
    g.Run(1.2);
    EXPECT_EQ(overlay.lockedFinalDataImage.Get()->GetFadeAlpha(), 0);
    EXPECT_TRUE(On(overlay.lockedStateView));
    EXPECT_FALSE(On(overlay.readyStateView));
    // After 1.2 s the pop is over and the badge must stand at exactly full size.
    EXPECT_EQ(overlay.lockedStateView.Get()->transform.Scale(), (engine::Vec3{1, 1, 1}));
    // Goals switched off meanwhile: "busy" is held down, but the button still
    // comes back at the end, until the next look at the scene says otherwise.
    g.Fw().SetGlobal(41, false);
    g.Run(20);
    EXPECT_FALSE(p.IsVisible());
    EXPECT_FALSE(g.Fw().GetGlobal(40));
    // The list's own card was locked before the start; the presentation has to refresh it, not
    // just the overlay.
    EXPECT_TRUE(Card(p, 4).IsReady());
    EXPECT_TRUE(On(Card(p, 4).readyStateView));
    EXPECT_EQ(GoalsPanel::CurrentGoalIndex(*g.world), 4);
    EXPECT_TRUE(ButtonImage(p).Enabled());
    p.StartRoutine(p.SetContentState(true, 0));
    g.Step();
    EXPECT_FALSE(ButtonImage(p).Enabled());
}

// Goal 12 is stored as current, so its completion is accepted, but the overlay takes the final
// look and pops the fail badge where other goals get the done badge.
TEST(GoalCompletion, AFailedGoalPopsTheFailBadge) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 12, true);
    GoalsPanel& p = Panel(g);
    p.CompleteGoal(12);
    // Enough for the badge, which is due after roughly 0.6 s, while the overlay is still up.
    g.Run(1);
    GoalItemView& overlay = *p.completedGoalItem.Get();
    EXPECT_TRUE(On(overlay.finalItemView));
    EXPECT_TRUE(On(overlay.failStateView));
    EXPECT_FALSE(On(overlay.doneStateView));
    EXPECT_EQ(overlay.failStateView.Get()->transform.Scale(), (engine::Vec3{1, 1, 1}));
}

// What the other subsystems hear of a presentation: its begin while the
// overlay shows, its end once the overlay is gone, then, at the first second
// the menu could open, the notice just before the save.
TEST(GoalPresentations, TheRunHearsTheBeginTheEndAndTheComingSave) {
    struct Case {
        const char* name;
        bool start;
    } cases[] = {{"a completion", false}, {"a start", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir data;
        Game g(data.Path());
        // A completion needs an active goal, a start needs one that is not active yet.
        InLocation(g, "2_LOCATION", 4, !c.start);
        GoalsPanel& p = Panel(g);
        game::GameEvents& events = game::GameEvents::Of(*g.world);
        std::vector<std::string> heard;
        const size_t mark = g.Mark();
        events.goalPresentation.Add([&](bool on) {
            heard.push_back(std::string(on ? "began" : "ended") +
                            (p.completePanel.Get()->LiveSelf() ? " with the overlay" : ""));
        });
        events.savingSoon.Add([&] {
            // The trace is searched at the moment of the notice. If the save had already been
            // written the text would differ and the comparison below would fail.
            heard.push_back(g.Traced(mark, "save slot 1 written") ? "saving soon, after a save" : "saving soon");
        });
        if (c.start)
            p.StartGoal(4);
        else
            p.CompleteGoal(4);
        g.Run(25);
        // The exact list also rules out repeats: a completion goes on to present the next goal,
        // but the two together count as one presentation with one begin and one end.
        EXPECT_EQ(heard, (std::vector<std::string>{"began with the overlay", "ended", "saving soon"}));
        EXPECT_TRUE(g.Traced(mark, "save slot 1 written"));
    }
}

// The count shows that the later location added no second panel, and the address shows that the
// first one was kept through the menu instead of being rebuilt.
TEST(GoalsPanelLife, OneForTheWholeRun) {
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 3, true);
    GoalsPanel* first = &Panel(g);
    g.Fw().ChangeScene("MainMenu");
    g.Step(3);
    g.Fw().ChangeScene("4_LOCATION");
    g.Step(3);
    auto all = g.world->FindAll<GoalsPanel>(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], first);
}

}  // namespace

namespace {

// When, after `from`, the first trace line containing `text` came; -1 if none.
double FirstAt(Game& g, size_t mark, const std::string& text) {
    const auto& lines = g.world->GetTrace().Lines();
    // The mark is a position in the trace, so lines from before the call are skipped.
    for (size_t i = mark; i < lines.size(); ++i)
        if (lines[i].text.find(text) != std::string::npos) return lines[i].time;
    return -1;
}

// Adds up the steps of a presentation and compares the sums with the times of sounds and stored
// values in the trace. An expansion counts as 77 frames at 60 fps, about 1.283 s, and occurs twice
// in a goal's turn, for opening and for shutting the card, around a hold of 2 s.
TEST(GoalPresentations, StepTimings) {
    // Nominal times from the call, at 60 fps; every awaited step may add a frame.
    constexpr double settle = 1.0 / 12, expand = 77.0 / 60;
    // 0.25 + 0.083 + 0.05 + 0.2, about 0.583 s.
    constexpr double badges = 0.25 + settle + 0.05 + 0.2;                          // to the done badge's cue
    // About 5.683 s, at which point the next goal's number is stored.
    constexpr double completion = badges + 0.05 + settle + 0.2 + expand + 2 + expand + 0.2;
    // About 1.017 s.
    constexpr double startBadges = 0.25 + settle + 0.3 + 0.05 + 0.2 + 0.05 + settle;  // to GoalNew
    // About 5.983 s.
    constexpr double start = startBadges + 0.2 + expand + 2 + expand + 0.2;
    struct Case {
        int goal;
        double delay;  // before the completion is staged
    } cases[] = {{3, 0}, {0, 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        DataDir data;
        Game g(data.Path());
        InLocation(g, c.goal == 0 ? "1_LOCATION" : "2_LOCATION", c.goal, true);
        GoalsPanel& p = Panel(g);
        const size_t mark = g.Mark();
        const double t0 = g.world->GetTime().time;
        p.CompleteGoal(c.goal);
        g.Run(20);
        // 0.05 is three frames at 60 fps; the longer sums get 0.12 because more awaited steps may
        // each add one.
        EXPECT_NEAR(FirstAt(g, mark, "sound GoalDone") - t0, c.delay + badges, 0.05);
        EXPECT_NEAR(FirstAt(g, mark, "pref CurrentGoalIndex = " + std::to_string(c.goal + 1)) - t0,
                    c.delay + completion, 0.12);
        // The first such sound after the call belongs to the next goal, 0.25 s into its turn.
        const double next = FirstAt(g, mark, "sound GoalAppear") - t0;
        EXPECT_NEAR(next, c.delay + completion + 0.25, 0.12);
        // That 0.25 s is already inside next, so it is taken off here: GoalNew follows GoalAppear
        // by about 0.767 s.
        EXPECT_NEAR(FirstAt(g, mark, "sound GoalNew") - t0 - next, startBadges - 0.25, 0.05);
    }

    // A start: the locked final goal is held 3 s, the new goal 2 s.
    DataDir data;
    Game g(data.Path());
    InLocation(g, "2_LOCATION", 4, false);
    GoalsPanel& p = Panel(g);
    const size_t mark = g.Mark();
    const double t0 = g.world->GetTime().time;
    p.StartGoal(4);
    double overlayGone = -1;
    // At most 25 s of frames. The overlay is up after the first step, so the first time it is
    // found off is its end.
    for (int i = 0; i < 1500 && overlayGone < 0; ++i) {
        g.Step();
        if (!p.completePanel.Get()->LiveSelf()) overlayGone = g.world->GetTime().time - t0;
    }
    std::vector<double> appear;
    const auto& lines = g.world->GetTrace().Lines();
    for (size_t i = mark; i < lines.size(); ++i)
        if (lines[i].text.find("sound GoalAppear") != std::string::npos) appear.push_back(lines[i].time - t0);
    ASSERT_EQ(appear.size(), 2u);
    // Both sounds come equally far into their turns, so their distance is one whole turn plus the
    // extra second, about 6.98 s.
    EXPECT_NEAR(appear[1] - appear[0], start + 1, 0.12);  // the locked hold is a second longer
    // Two turns, the extra second and 0.1 s for closing, about 13.07 s.
    EXPECT_NEAR(overlayGone, 2 * start + 1 + 0.1, 0.25);
}

}  // namespace
