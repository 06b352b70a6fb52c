/*
 * Tests which cursor picture a held item shows, over other items in the bar and over hotspots in
 * the scene. The crafting tests ask the pair rules directly, then select an item, hover a slot,
 * step a frame and read the cursor's custom picture. The hotspot tests do the same over the crack,
 * and also probe the conditions and the run order. Both highlighters write to one shared cursor,
 * so an empty picture is as much a result as a named one.
 */
#include <gtest/gtest.h>

#include "adventure/Cursor.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/inventory/HighlightCraftingInventoryItem.h"
#include "game/inventory/HighlightInventoryItem.h"
#include "game/inventory/ShowInventoryHelper.h"
#include "game/inventory/BarFixture.h"

namespace {

using bartest::BarGame;
using game::HighlightCraftingInventoryItem;

// Returns a reference, so a missing item has to end the test by an exception that carries the
// name.
const adventure::Item& ItemNamed(engine::World& w, const char* name) {
    const adventure::Item* item = w.Assets().Find<adventure::Item>(name);
    if (!item) throw std::runtime_error(name);
    return *item;
}

TEST(CraftingHighlight, PairsCombineEitherWayUnlessTheStoryHoldsThemBack) {
    struct Case {
        const char* held;
        const char* hovered;
        bool combinable;
        int needs;  // the global that holds the pair back, 0 for none
    } cases[] = {
        {"Palka", "PugovkaBrown", true, 13},  {"PugovkaBrown", "Palka", true, 13},  // listed by Palka only
        {"Palka", "PugovkaRed", true, 13},    {"PugovkaRed", "Palka", true, 13},    // listed by the button only
        {"Vetka", "KrukNitka", true, 35},     {"KrukNitka", "Vetka", true, 35},
        {"Vetka", "PugovkaRed", true, 0},     {"PugovkaRed", "Vetka", true, 0},     // a refusal one way only
        {"Palka", "Vetka", false, 0},         {"Vetka", "Palka", false, 0},         // a refusal and nothing back
        {"PugovkaBrown", "KrukNitka", false, 0},
    };
    BarGame g("1_LOCATION");
    auto& crafting = g.One<HighlightCraftingInventoryItem>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " on " + c.hovered);
        const auto& held = ItemNamed(*g.world, c.held);
        const auto& hovered = ItemNamed(*g.world, c.hovered);
        EXPECT_EQ(HighlightCraftingInventoryItem::Combinable(held, hovered), c.combinable);
        // Both globals are cleared for each pair, since the pair before may have left its own set.
        // A pair with needs 0 must then stay free even with both of them false.
        for (int global : {13, 35}) g.Fw().SetGlobal(global, false);
        EXPECT_EQ(crafting.HeldBack(held, hovered), c.needs != 0);
        if (c.needs) {
            // Opening the one global named in the row must be enough: for Palka and PugovkaBrown
            // that is 13, while 35 stays false.
            g.Fw().SetGlobal(c.needs, true);
            EXPECT_FALSE(crafting.HeldBack(held, hovered));
        }
    }
}

// Held over a slot of the open bar, as a player holds it.
struct CraftingBench {
    explicit CraftingBench(const char* scene, bool introSeen = true) : g(scene) {
        // BarGame has already run the scene's first frame here, so the preference changes under a
        // running game.
        if (introSeen) g.world->Prefs().SetInt("IntroWasShowed", 1);
        auto& inv = g.Fw().GetInventory();
        // The order of adding decides the slots: id 10 lands in slot 0, id 12 in slot 2, id 13 in
        // slot 3. The tests below name slots on that basis.
        for (int id : {10, 11, 12, 13, 14, 15}) inv.Add(id);
        // A scene may have no helper, and then the bar is not asked to open.
        if (auto* bar = game::ShowInventoryHelper::InstanceIfAny(*g.world)) bar->OnInventoryButtonPressed(true);
        // Near the bottom edge of the 1080 high screen the pointer rests in the bar's own area, so
        // its position gives no cause to close the bar.
        g.MovePointer({960, 1040});
        g.Step();
    }
    // Slots are 110 wide from x 300 in the 16:9 layout.
    std::string Over(int heldId, int slot) {
        // Selects first, then aims at the middle of the slot and steps once, so that the frame
        // sees both. Slot 2 gives x 300 + 220 + 55 = 575.
        g.Fw().GetInventory().SetSelectedItem(heldId);
        g.MovePointer({300 + 110.f * static_cast<float>(slot) + 55, 1015});
        g.Step();
        return g.world->Shared<adventure::Cursor>().CustomPicture();
    }
    BarGame g;
};

TEST(CraftingHighlight, TheHeldItemsPictureShowsOverItsPartnerWithItsClickOffset) {
    CraftingBench b("1_LOCATION");
    // Palka and PugovkaRed are held back while this global is false, so without it the first
    // lookup would show no picture.
    b.g.Fw().SetGlobal(13, true);
    EXPECT_EQ(b.Over(12, 0), "pugovkared");  // found by the label in lower case
    // Belongs to the picture of the call just before, so it has to be read before the next Over
    // changes the cursor.
    EXPECT_EQ(b.g.world->Shared<adventure::Cursor>().CustomClickOffset(), (engine::Vec2{3, 5}));
    EXPECT_EQ(b.Over(10, 2), "Palka");
    EXPECT_EQ(b.Over(10, 3), "");           // Palka on Vetka is refused
    EXPECT_EQ(b.Over(15, 0), "");           // Pebble combines, but has no picture
    EXPECT_EQ(b.Over(11, 0), "");           // PugovkaBrown has no picture either
}

TEST(CraftingHighlight, NeverTouchesTheCursorBeforeTheIntroOrOutsideTheGame) {
    // The two rounds block for one reason each: false plays "1_LOCATION" with the intro unseen,
    // true plays the main menu with the intro seen.
    for (bool introSeen : {false, true}) {
        CraftingBench b(introSeen ? "MainMenu" : "1_LOCATION", introSeen);
        if (!b.g.world->FindFirst<HighlightCraftingInventoryItem>()) {
            // The main menu has none of its own: one on a small object there.
            b.g.world->CreateObject("crafting").Attach<HighlightCraftingInventoryItem>();
            b.g.Step();
        }
        auto& cursor = b.g.world->Shared<adventure::Cursor>();
        // A marker text tells "left alone" from "cleared", which an empty picture could not. In
        // the game, Palka over slot 2 would replace it and id 15 over slot 0 would empty it; here
        // neither may.
        cursor.SetCustomPicture("Untouched");
        b.Over(10, 2);
        b.Over(15, 0);
        EXPECT_EQ(cursor.CustomPicture(), "Untouched");
    }
}

// The crack takes the twig, and the leaf once the flea stops hiccuping.
TEST(HotspotHighlight, SeveralItemsOnOneHotspotEachWithItsOwnCondition) {
    BarGame g("1_LOCATION");
    for (int id : {1, 2, 3}) g.Fw().GetInventory().Add(id);
    // A reference to the renderer's own field, so the assignment further down swaps the sprite the
    // flea shows in the scene.
    auto& flea = g.Obj("Flea").Find<engine::SpriteRenderer>()->sprite;
    auto& cursor = g.world->Shared<adventure::Cursor>();
    auto crack = g.Obj("CrackSpot").Position();
    auto over = [&](int held) {
        g.Fw().GetInventory().SetSelectedItem(held);
        g.MovePointer({crack.x, crack.y});
        g.Step();
        return cursor.CustomPicture();
    };
    EXPECT_EQ(over(2), "twig");
    EXPECT_EQ(cursor.CustomClickOffset(), (engine::Vec2{4, 4}));
    EXPECT_EQ(over(1), "");  // the flea hiccups
    // The leaf's condition looks at the flea's current sprite, so the same item over the same spot
    // now gets its picture.
    flea = g.world->Assets().Find<engine::Sprite>("Flea_calm_0");
    EXPECT_EQ(over(1), "leaf");
    // An item the crack does not take must also clear the leaf left by the step before.
    EXPECT_EQ(over(3), "");
    EXPECT_EQ(over(2), "twig");
    g.MovePointer({600, 700});  // no hotspot there
    g.Step();
    // The twig is still selected, so leaving the hotspot alone has to clear its picture.
    EXPECT_EQ(cursor.CustomPicture(), "");
}

TEST(HotspotHighlight, ConditionsReadTheirObjectOrTheStory) {
    BarGame g("1_LOCATION");
    engine::Object& o = g.world->CreateObject("conditionProbe");
    auto& r = o.Attach<engine::SpriteRenderer>();
    auto& h = o.Attach<game::HighlightInventoryItem>();
    using C = game::HighLightCondition;
    // One row sets up the probe and states the answer. NeedChair wants the renderer on and
    // RemoveBigDrop wants it off, FleaStopHiccups goes by the sprite, and NeedTachkaReady reads
    // global 11 with no object at all.
    struct Case {
        C type;
        bool withObject;
        bool rendererOn;
        const char* sprite;
        bool global11;
        bool met;
    } cases[] = {
        {C::None, true, false, "Leaf", false, true},
        {C::NeedChair, true, true, "Leaf", false, true},       {C::NeedChair, true, false, "Leaf", false, false},
        {C::NeedLesenka, true, false, "Leaf", false, false},   {C::RemoveBigDrop, true, false, "Leaf", false, true},
        {C::RemoveBigDrop, true, true, "Leaf", false, false},  {C::FleaStopHiccups, true, true, "Flea_hiccups_0", false, false},
        {C::FleaStopHiccups, true, true, "Flea_calm_0", false, true},
        {C::NeedChair, false, false, "Leaf", false, true},     // no object: met
        {C::NeedTachkaReady, false, false, "Leaf", false, false}, {C::NeedTachkaReady, false, false, "Leaf", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // One component serves all rows, so every input is written again each time and nothing
        // carries over from the row before.
        h.conditionType = c.type;
        h.conditionObject = c.withObject ? &r : nullptr;
        r.SetEnabled(c.rendererOn);
        r.sprite = g.world->Assets().Find<engine::Sprite>(c.sprite);
        g.Fw().SetGlobal(11, c.global11);
        EXPECT_EQ(h.ConditionMet(), c.met);
    }
}

TEST(HotspotHighlight, RunsAfterTheCraftingHighlighterAndFixesItsDepthAfterASecond) {
    BarGame g("1_LOCATION");
    const auto* hotspot = g.world->Types().Find(std::type_index(typeid(game::HighlightInventoryItem)));
    const auto* crafting = g.world->Types().Find(std::type_index(typeid(HighlightCraftingInventoryItem)));
    ASSERT_TRUE(hotspot && crafting);
    // The greater order runs later in a frame, which gives the hotspot highlighter the last word
    // on the shared cursor.
    EXPECT_GT(hotspot->executionOrder, crafting->executionOrder);
    engine::Object& crack = g.Obj("CrackSpot");
    const float z = crack.transform.Scale().z;
    // The two runs bracket the one second mark: at 0.9 the depth must be exactly untouched, at 1.1
    // the change must have happened, and only once.
    g.Run(0.9);
    EXPECT_EQ(crack.transform.Scale().z, z);
    g.Run(0.2);
    EXPECT_EQ(crack.transform.Scale().z, z + 1);  // one of its two highlights asks for it
}

}  // namespace
