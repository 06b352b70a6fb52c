/*
 * Chooses the cursor picture for a held item while the pointer rests on another inventory item it
 * can be combined with. OnCreate indexes the sprites by name; each frame OnFrame checks the scene,
 * the intro, the two items, the bar, the pair and the sprite in turn, and leaves its answer in the
 * CursorVerdict shared by the world. OnLateFrame then has that answer applied. A return without a
 * word keeps whatever the verdict holds, whereas Clear is an answer of its own.
 */
#include "game/inventory/HighlightCraftingInventoryItem.h"

#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "adventure/Inventory.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/inventory/ShowInventoryHelper.h"
#include "game/inventory/CursorVerdict.h"
#include "game/shell/Vocabulary.h"

namespace game {

void HighlightCraftingInventoryItem::Describe(engine::TypeBuilder<HighlightCraftingInventoryItem>& d) {
    d.Field("highlightedCursors", &HighlightCraftingInventoryItem::highlightedCursors);
}

void HighlightCraftingInventoryItem::OnCreate() {
    // Empty slots in the list are skipped. The keys keep the case of the sprite names, and the
    // lookup in OnFrame counts on that.
    for (const engine::Sprite* s : highlightedCursors)
        if (s) cursors.emplace(s->name, s);  // the first of a name wins
}

namespace {
// One way round: `from` lists `to`, and that entry's sequence is no refusal.
bool CombinesOneWay(const adventure::Item& from, const adventure::Item& to) {
    // No entry, an empty sequence and a sequence with NONO anywhere in its name all count as no
    // combination. The search is case-sensitive.
    const adventure::ItemCombination* c = from.CombinationWith(to.id);
    return c && !c->sequence.empty() && c->sequence.find("NONO") == std::string::npos;
}

bool IsPair(const adventure::Item& a, const adventure::Item& b, const char* x, const char* y) {
    return (a.label == x && b.label == y) || (a.label == y && b.label == x);
}
}  // namespace

// One direction is enough, so a combination listed on just one of the two items works whichever of
// them is held.
bool HighlightCraftingInventoryItem::Combinable(const adventure::Item& held, const adventure::Item& hovered) {
    return CombinesOneWay(held, hovered) || CombinesOneWay(hovered, held);
}

// The order of the two items does not matter. While global 13 is unset, Palka with PugovkaRed is
// held back; once it is set, the last line answers false for them, as it knows only Vetka with
// KrukNitka.
bool HighlightCraftingInventoryItem::HeldBack(const adventure::Item& a, const adventure::Item& b) const {
    const adventure::Framework& fw = adventure::Framework::Of(GetWorld());
    if (!fw.GetGlobal(PugovkaReadyGlobal) && (IsPair(a, b, "Palka", "PugovkaBrown") || IsPair(a, b, "Palka", "PugovkaRed")))
        return true;
    return !fw.GetGlobal(KrukNitkaReadyGlobal) && IsPair(a, b, "Vetka", "KrukNitka");
}

void HighlightCraftingInventoryItem::OnFrame() {
    engine::World& world = GetWorld();
    const int index = world.ActiveScene() ? world.ActiveScene()->BuildIndex() : -1;
    if (index < FirstGameScene) return;
    // introReadAt_ starts at the largest uint64_t, which makes the first pass read the preference
    // whatever the store's count is.
    if (const uint64_t changes = world.Prefs().Changes(); changes != introReadAt_) {
        introReadAt_ = changes;
        introShown_ = world.Prefs().GetInt(keys::IntroWasShowed, 0) == 1;
    }
    if (!introShown_) return;
    adventure::Inventory& inv = adventure::Framework::Of(world).GetInventory();
    CursorVerdict& cursor = CursorVerdict::Of(world);
    const adventure::Item* held = inv.SelectedItem();
    const adventure::Item* hovered = inv.HoveredItem();
    const ShowInventoryHelper* bar = ShowInventoryHelper::InstanceIfAny(world);
    if (!held || !hovered) {
        cursor.Clear();
        return;
    }
    if (!bar || !bar->isInventoryVisible()) {
        // No bar to craft in. Without a helper at all the pointer can still
        // rest on an item, and that is no highlight.
        if (!bar) cursor.Clear();
        // A bar that is there but closed gets no answer here: the hotspot highlighter, silent
        // while the bar is open, has the word then.
        return;
    }
    if (!Combinable(*held, *hovered) || HeldBack(*held, *hovered)) {
        cursor.Clear();
        return;
    }
    // The exact label goes first, then its lower-case form: "Palka" finds a sprite named "Palka",
    // or failing that "palka".
    auto it = cursors.find(held->label);
    if (it == cursors.end()) it = cursors.find(LowerCase(held->label));
    if (it == cursors.end() || !it->second) {
        cursor.Clear();
        return;
    }
    cursor.Set(it->second->name, held->cursor.clickOffset);
}

void HighlightCraftingInventoryItem::OnLateFrame() { CursorVerdict::Of(GetWorld()).Apply(); }

}  // namespace game
