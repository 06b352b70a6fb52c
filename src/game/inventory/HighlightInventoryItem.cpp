/*
 * Decides whether the held item gets a special cursor over the active hotspot, and tells the
 * shared CursorVerdict. OnFrame speaks only while the inventory bar is not open and, when a
 * hotspot is active, only if that hotspot's object has the same name as this one. CanHighlight
 * joins the story condition with the match between item label and sprite name. Several of these
 * components can serve one object, so OnCreate collects the others and OnFrame asks them before it
 * clears the cursor.
 */
#include "game/inventory/HighlightInventoryItem.h"

#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/inventory/ShowInventoryHelper.h"
#include "game/inventory/CursorVerdict.h"

namespace game {

void HighlightInventoryItem::Describe(engine::TypeBuilder<HighlightInventoryItem>& d) {
    // The order matters because the crafting highlighter clears the verdict when no item is held
    // or hovered; running after it, this component can still set a picture in the same frame.
    d.Order(FrameOrder)
        .Field("targetCursor", &HighlightInventoryItem::targetCursor)
        .Field("conditionType", &HighlightInventoryItem::conditionType)
        .Field("conditionObject", &HighlightInventoryItem::conditionObject)
        .Field("fixHotspotHighlight", &HighlightInventoryItem::fixHotspotHighlight);
}

void HighlightInventoryItem::OnCreate() {
    highlightConditions.clear();
    for (HighlightInventoryItem* other : GetObject().FindAll<HighlightInventoryItem>())
        if (other != this) highlightConditions.emplace_back(other);
}

void HighlightInventoryItem::OnStart() { StartRoutine(FixHighlightLater()); }

engine::Routine HighlightInventoryItem::FixHighlightLater() {
    // The flag is read after the wait, so a change made during that second still counts. Only the
    // z scale grows, from 1 to 2 for example; x and y stay.
    co_await engine::Seconds(1.0f);
    // Pushes the object one step back so the hotspot's own highlight draws over it.
    if (fixHotspotHighlight) GetObject().transform.SetScale(GetObject().transform.Scale() + engine::Vec3{0, 0, 1});
}

bool HighlightInventoryItem::ConditionMet() const {
    // This condition is a global and needs no conditionObject, so it is answered before the object
    // is looked at. For the other conditions a missing object counts as met.
    if (conditionType == HighLightCondition::NeedTachkaReady)
        return adventure::Framework::Of(GetWorld()).GetGlobal(TachkaReadyGlobal);
    const engine::SpriteRenderer* r = conditionObject.Get();
    if (!r || conditionType == HighLightCondition::None) return true;
    switch (conditionType) {
        case HighLightCondition::NeedChair:
        case HighLightCondition::NeedLesenka:
            return r->Enabled();
        case HighLightCondition::RemoveBigDrop:
            return !r->Enabled();
        case HighLightCondition::FleaStopHiccups:
            // Met as soon as the sprite's name no longer contains "Flea_hiccups"; a name such as
            // "Flea_hiccups_2" still blocks the highlight.
            return r->SpriteName().find("Flea_hiccups") == std::string::npos;
        default:
            return true;
    }
}

bool HighlightInventoryItem::CanHighlight() const {
    if (!ConditionMet()) return false;
    const adventure::Item* held = adventure::Framework::Of(GetWorld()).GetInventory().SelectedItem();
    if (!held || !targetCursor) return false;
    return SameIgnoringCase(held->label, targetCursor->name);
}

void HighlightInventoryItem::OnFrame() {
    engine::World& world = GetWorld();
    if (ShowInventoryHelper* bar = ShowInventoryHelper::InstanceIfAny(world); bar && bar->isInventoryVisible()) return;
    adventure::Framework& fw = adventure::Framework::Of(world);
    CursorVerdict& cursor = CursorVerdict::Of(world);
    adventure::Hotspot* hotspot = fw.GetActiveHotspot();
    if (!hotspot) {
        cursor.Clear();
        return;
    }
    // Another object's hotspot is left alone without a Clear, which would wipe the picture set by
    // the component that belongs to it.
    if (hotspot->GetObject().Name() != GetObject().Name()) return;
    if (CanHighlight()) {
        // CanHighlight has just shown that both targetCursor and the selected item are there, so
        // neither is tested again.
        cursor.Set(targetCursor->name, fw.GetInventory().SelectedItem()->cursor.clickOffset);
        return;
    }
    // If A wants the held item and B does not, B stays silent here. Otherwise B, running after A,
    // would clear the picture A has just set.
    for (const auto& other : highlightConditions)
        if (const HighlightInventoryItem* h = other.Get(); h && h->CanHighlight()) return;
    cursor.Clear();
}

// Each highlighter may call this: the first call uses up the pending verdict and the rest do
// nothing until OnFrame speaks again.
void HighlightInventoryItem::OnLateFrame() { CursorVerdict::Of(GetWorld()).Apply(); }

}  // namespace game
