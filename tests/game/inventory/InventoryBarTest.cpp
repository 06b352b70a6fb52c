/*
 * Tests the inventory bar's layout by screen shape, and the rules that open it, shut it and give
 * it sound. The layout tests start a new game for each screen size and read the box after a few
 * frames. The bar tests ask for the bar, step and look at the menu: a blocked climb or a cutscene
 * shuts it, while a timed showing holds it open through the climb. Sounds are judged by the trace
 * lines written after a mark.
 */
#include <gtest/gtest.h>

#include "adventure/Inventory.h"
#include "adventure/Menu.h"
#include "adventure/player/PlayerCharacter.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "game/inventory/InventoryItemHelper.h"
#include "game/inventory/InventorySizeFitter.h"
#include "game/inventory/InventorySounds.h"
#include "game/inventory/ShowInventoryHelper.h"
#include "game/shell/GameEvents.h"
#include "game/inventory/BarFixture.h"

namespace {

using bartest::BarGame;
using game::InventorySizeFitter;

// The bundled layouts: 16:9 gets 10 slots of 110, 16:10 9 of 100, 3:2 8 of
// 95, 4:3 7 of 90.
TEST(InventoryLayout, EachScreenShapeTakesItsLayoutOnTheEdgesToo) {
    // Rows sit on and just under each bound of width over height: 1700 by 1000 is 1.7 and takes
    // 16:9, while 1699 by 1000 is 1.699 and falls to 16:10. A portrait screen, 1080 by 1920, lies
    // below all bounds and ends in the last layout, 4:3.
    struct Case {
        int w, h;
        const char* layout;
        float slot;
        int count;
    } cases[] = {
        {1920, 1080, "16:9", 110, 10},  {1280, 800, "16:10", 100, 9}, {2160, 1440, "3:2", 95, 8},
        {1024, 768, "4:3", 90, 7},      {1700, 1000, "16:9", 110, 10}, {1699, 1000, "16:10", 100, 9},
        {1600, 1000, "16:10", 100, 9},  {1599, 1000, "3:2", 95, 8},    {1500, 1000, "3:2", 95, 8},
        {1499, 1000, "4:3", 90, 7},     {1080, 1920, "4:3", 90, 7},
        // 1.7f and 1.6f are a hair above 1.7 and 1.6, so these ratios, a hair
        // below in exact arithmetic, round onto the bound and take the wider layout.
        {17000022, 10000013, "16:9", 110, 10}, {16000003, 10000002, "16:10", 100, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        BarGame g("1_LOCATION", {static_cast<float>(c.w), static_cast<float>(c.h)});
        g.Step(2);
        // The cast gives null for an absent element as well as for one of another type, so the
        // assertion below covers both.
        auto* box = dynamic_cast<adventure::InventoryBox*>(
            g.Fw().FindMenu("InventoryUp")->GetElement(InventorySizeFitter::ElementName));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->SlotSize(), (engine::Vec2{c.slot, c.slot}));
        EXPECT_EQ(box->MaxVisibleSlots(), c.count);
        // Counted from the start of the trace, over the constructor's frame and the two steps
        // here: exactly one line means the layout is not applied again frame after frame.
        EXPECT_EQ(g.Count(0, std::string("inventory layout ") + c.layout + " on"), 1);
    }
}

TEST(InventoryLayout, AScreenWithNoHeightOrWidthLeavesTheBoxAsItIs) {
    // Without a height the ratio has no value, and without a width it is 0, which would otherwise
    // pass for a very narrow screen.
    for (engine::Vec2 screen : {engine::Vec2{1920, 0}, engine::Vec2{0, 1080}, engine::Vec2{0, 0}}) {
        BarGame g("1_LOCATION", screen);
        g.Step(3);
        auto* box = dynamic_cast<adventure::InventoryBox*>(g.Fw().FindMenu("InventoryUp")->GetElement("InventoryBox"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->SlotSize(), (engine::Vec2{90, 90}));  // as the scene has it
        // The count is the telling check: the 4:3 layout also has slots of 90 but shows 7, so the
        // slot size alone could not rule it out.
        EXPECT_EQ(box->MaxVisibleSlots(), 6);
        EXPECT_EQ(g.Count(0, "inventory layout"), 0);
    }
}

// The opening sound's latch: it plays once per scene, and only in scenes
// with build index 2 to 8.
TEST(InventoryBar, OpeningSoundPlaysOnceAndOnlyInGameScenes) {
    // Index 2 and 8 are the two ends of the range that plays, and 1 and 24 lie outside it.
    struct Case {
        const char* scene;
        int index;
        bool plays;
    } cases[] = {{"MainMenu", 1, false}, {"1_LOCATION", 2, true}, {"5_LOCATION", 8, true}, {"Prologue", 24, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        BarGame g(c.scene);
        // Guards the table: if a scene moved to another build index, the rows would no longer test
        // the ends of the range.
        ASSERT_EQ(g.world->ActiveScene()->BuildIndex(), c.index);
        // A helper of our own where the scene has none.
        engine::Object& o = g.world->CreateObject("latchProbe");
        auto& source = o.Attach<engine::AudioSource>();
        source.SetClip(g.world->Assets().Find<engine::AudioClip>("inventoryOpen"));
        auto& helper = o.Attach<game::ShowInventoryHelper>();
        helper.audioSource = &source;
        // Taken just before the first call, and the lines are matched by the probe's name, so
        // sounds from the scene's own helper do not count.
        const size_t mark = g.Mark();
        helper.PlayAudio();
        helper.PlayAudio();
        EXPECT_EQ(g.Count(mark, "sound inventoryOpen on latchProbe"), c.plays ? 1 : 0);
        // Resets the latch, so one more sound may play. The mark is unchanged, hence 2 in total;
        // in the other scenes the count stays 0, as the reset does not lift the scene rule.
        helper.SetAudioPlayState(false);
        helper.PlayAudio();
        EXPECT_EQ(g.Count(mark, "sound inventoryOpen on latchProbe"), c.plays ? 2 : 0);
    }
}

// A climb shuts the bar in "4_LOCATION" always, in "1_LOCATION" until its
// local variable 7 allows it; nowhere else.
TEST(InventoryBar, BlockedClimbsShutTheBarExceptDuringATimedShowing) {
    struct Case {
        const char* scene;
        bool climbing;
        bool local7;
        bool blocked;
    } cases[] = {
        {"1_LOCATION", false, false, false}, {"1_LOCATION", true, false, true}, {"1_LOCATION", true, true, false},
        {"4_LOCATION", true, false, true},   {"4_LOCATION", false, false, false}, {"5_LOCATION", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.climbing ? " climbing" : "") + (c.local7 ? " local 7" : ""));
        BarGame g(c.scene);
        auto& helper = g.One<game::ShowInventoryHelper>();
        // Climbing is the ant's walk name; "5_LOCATION" has no ant to climb.
        if (auto* ant = adventure::PlayerCharacter::Of(*g.world); ant && c.climbing) ant->SetWalkName("AntClimbing");
        if (c.local7) g.Fw().SetLocal(7, true);
        // Asks the rule by itself first, so a wrong answer here can be told from a bar that fails
        // to follow it.
        EXPECT_EQ(helper.ShouldBlockInventory(), c.blocked);

        g.MovePointer({960, 1040});  // in the bar's quarter: only the block may close it
        helper.OnInventoryButtonPressed(true);
        g.Step(2);
        EXPECT_EQ(helper.isInventoryVisible(), !c.blocked);

        // Only the blocked rows go on, since an unblocked bar would stay open without the help of
        // a timed showing.
        if (!c.blocked) continue;
        // A timed showing holds the bar open through the climb.
        auto& showing = g.One<game::InventoryItemHelper>();
        showing.ShowInventory(2);
        // Half a second into a showing of two, the climb is still on and the bar must be open. The
        // later 1.6 bring the total to 2.1, just past its end, and the bar must be shut again.
        g.Run(0.5);
        EXPECT_TRUE(game::InventoryItemHelper::Processing(*g.world));
        EXPECT_TRUE(g.Fw().FindMenu("InventoryUp")->IsOn());
        g.Run(1.6);
        EXPECT_FALSE(game::InventoryItemHelper::Processing(*g.world));
        EXPECT_FALSE(g.Fw().FindMenu("InventoryUp")->IsOn());
    }
}

TEST(InventoryBar, ACutsceneShutsTheBarOnEveryFrame) {
    BarGame g("1_LOCATION");
    auto& helper = g.One<game::ShowInventoryHelper>();
    g.MovePointer({960, 1040});
    g.Step();
    helper.OnInventoryButtonPressed(true);
    g.Step();
    // The bar has to be open first, or finding it shut below would prove nothing about the
    // cutscene.
    ASSERT_TRUE(g.Fw().FindMenu("InventoryUp")->IsOn());
    g.Fw().SetGameState(adventure::GameState::Cutscene);
    for (int i = 0; i < 3; ++i) {
        // Asks for the bar again before each frame, so shutting it once at the change of state
        // would not be enough.
        helper.OnInventoryButtonPressed(true);
        g.Step();
        EXPECT_FALSE(g.Fw().FindMenu("InventoryUp")->IsOn()) << "frame " << i;
    }
}

TEST(InventoryBar, WithoutTheMenuNothingOpensAndNothingIsVisible) {
    BarGame g("Prologue");
    engine::Object& o = g.world->CreateObject("lonelyHelper");
    auto& helper = o.Attach<game::ShowInventoryHelper>();
    g.Step();
    helper.OnInventoryButtonPressed(true);
    // Leaves half a second for an opening that might come late, and then reads the whole trace.
    g.Run(0.5);
    EXPECT_FALSE(helper.isInventoryVisible());
    EXPECT_EQ(g.Count(0, "inventory bar opened"), 0);
}

TEST(InventorySoundsTest, OnlyAPositionInTheListPlays) {
    BarGame g("1_LOCATION");
    auto& sounds = g.One<game::InventorySounds>();
    const size_t mark = g.Mark();
    // One index below the list, one just past its end and one far beyond; the list here has
    // entries 0 and 1.
    for (int index : {-1, 2, 99}) sounds.PlayInventorySound(index);
    EXPECT_EQ(g.Count(mark, "sound "), 0);
    sounds.PlayInventorySound(1);
    EXPECT_EQ(g.Count(mark, "sound inventorySounds1 on inventorySounds"), 1);
}

}  // namespace
