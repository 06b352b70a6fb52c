// The framework's reading of the pointer: what it is over, and what a click
// or an inventory drag does. Runs from the driver components (see the frame
// order in Framework.h).
#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "adventure/Menu.h"
#include "adventure/PlayerControl.h"
#include "adventure/PointerTargets.h"
#include "adventure/Sequence.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/UiQueries.h"

namespace adventure {

namespace {
constexpr float DragThreshold = 12;  // pixels the pointer moves, held, before a press on an item is a drag
}  // namespace

// A higher count makes the current stamp differ from those of all kept answers, so the next
// pointer question is worked out afresh.
void CountPointerTargetChange(engine::World& world) { ++world.Shared<PointerTargetChanges>().count; }

// The values must stand in the order of PointerStamp's fields, as they are all plain counts and a
// swap would still compile. Both shared counters are looked up together, so testing one pointer is
// enough.
Framework::PointerStamp Framework::StampNow() const {
    if (!layoutChanges_) {
        layoutChanges_ = &world_.Shared<engine::LayoutChanges>();
        targetChanges_ = &world_.Shared<PointerTargetChanges>();
    }
    engine::LiveLists& lists = world_.Lists();
    return {lists.Version(),
            lists.Switches(),
            layoutChanges_->count,
            world_.TransformChangeCounts().any,
            world_.TransformChangeCounts().laidOut,
            engine::LayoutRect::ScreenKey(world_),
            targetChanges_->count};
}

// The carried item in a slot under the point, over every visible menu's box.
int Framework::InventoryItemAt(engine::Vec2 screen, PointerStamp& now) const {
    // `now` must be the caller's current stamp; an older one could match an answer that no longer
    // holds. A kept -1 counts as an answer too, so empty places are not searched again.
    if (itemAt_.Holds(screen, now)) return itemAt_.value;
    int found = -1;
    for (Menu* m : world_.ActiveComponents<Menu>()) {
        if (found >= 0) break;
        if (!m->IsVisible()) continue;
        // The boxes below the menu, in hierarchy order: the live list's, kept to its subtree.
        for (InventoryBox* b : world_.ActiveComponents<InventoryBox>())
            if (b->GetObject().IsUnder(m->GetObject()))
                if (int id = b->ItemAt(screen); id >= 0) {
                    found = id;
                    break;
                }
    }
    // Taken again because ItemAt may have placed rectangles and so raised the layout count. Kept
    // under the earlier stamp, the answer would not match the next question.
    now = StampNow();
    itemAt_.Keep(screen, now, found);
    return found;
}

bool Framework::OverUi(engine::Vec2 screen, PointerStamp& now) const {
    if (overUi_.Holds(screen, now)) return overUi_.value;
    // The framework's menus are asked first; the general interface test runs only when none of
    // them is under the point.
    const bool over = OverMenu(screen, now) || engine::IsPointerOverUI(world_, screen);
    now = StampNow();
    overUi_.Keep(screen, now, over);
    return over;
}

// Storing the frame number means the discard lapses by itself: a click dropped in frame 50 has no
// effect on one in frame 51.
void Framework::DiscardClick() { discardFrame_ = world_.Frame(); }
void Framework::DiscardMouseClick() { discardMouseFrame_ = world_.Frame(); }

// Reading does not use the click up, so repeated calls in one frame give the same answer unless a
// discard comes between them.
std::optional<PendingClick> Framework::GetPendingClick() const {
    const uint64_t frame = world_.Frame();
    if (discardFrame_ == frame) return std::nullopt;
    const engine::Input& in = world_.GetInput();
    const bool mouseKept = discardMouseFrame_ != frame;
    switch (inputMethod_) {
        case InputMethod::MouseAndKeyboard:
            if (!mouseKept) return std::nullopt;
            // When both buttons go down in the same frame, the left one wins and the right press
            // is not reported.
            if (in.PointerPressed(0)) return PendingClick{in.MousePosition(), LeftButton, true};
            if (in.PointerPressed(1)) return PendingClick{in.MousePosition(), RightButton, true};
            return std::nullopt;
        case InputMethod::Touch:
            // Touches are looked at before the mouse and are not affected by DiscardMouseClick.
            // The first one that began this frame counts, with its own position.
            for (auto& t : in.Touches())
                if (t.phase == engine::Touch::Phase::Began) return PendingClick{t.position, LeftButton, false};
            // A mouse on a touch build still presses: the first button only.
            if (mouseKept && in.PointerPressed(0)) return PendingClick{in.MousePosition(), LeftButton, true};
            return std::nullopt;
        case InputMethod::KeyboardOrController: {
            const engine::Vec2 at = GetCursor().ControllerPosition();
            if (in.ButtonPressed("InteractionA")) return PendingClick{at, LeftButton, false};
            if (in.ButtonPressed("InteractionB")) return PendingClick{at, RightButton, false};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

engine::Vec2 Framework::PointerPosition() const {
    const engine::Input& in = world_.GetInput();
    switch (inputMethod_) {
        case InputMethod::MouseAndKeyboard: return in.MousePosition();
        // The count is tested first because front() must not be called on an empty list; with no
        // finger down, the mouse position stands in.
        case InputMethod::Touch: return in.TouchCount() > 0 ? in.Touches().front().position : in.MousePosition();
        case InputMethod::KeyboardOrController: return GetCursor().ControllerPosition();
    }
    return in.MousePosition();
}

engine::Vec3 Framework::ScreenToWorld(engine::Vec2 screen) const {
    if (screenToWorld_) return screenToWorld_(screen);
    return {screen.x, screen.y, 0};
}

bool Framework::PointerOverUi(engine::Vec2 screen) const {
    PointerStamp now = StampNow();
    return OverUi(screen, now);
}

// Asked twice a frame (see the frame order): a frame in which neither the
// pointer nor anything the answers read changed finds them all kept.
void Framework::UpdatePointerTargets() {
    Inventory& inv = GetInventory();
    int item = -1;
    Hotspot* hotspot = nullptr;
    // Outside normal play both answers stay empty and are still written below, so a hover or
    // active hotspot from before does not linger.
    if (on_ && state_ == GameState::Normal && !world_.IsLoadPending()) {
        const engine::Vec2 p = PointerPosition();
        PointerStamp now = StampNow();
        item = InventoryItemAt(p, now);
        // An inventory item hides the interface test, and either one hides the hotspots behind it.
        // The same stamp is passed on, so each question sees the state the one before it left.
        if (item < 0 && !OverUi(p, now)) hotspot = HotspotAt(ScreenToWorld(p).XY(), now);
    }
    inv.SetHoveredItem(item);
    if (activeHotspot_.Get() != hotspot) activeHotspot_ = hotspot;
}

// A press in progress is handled before the new click. LeftClick sets pressItem_ at the end of
// this step, so a drag can begin in a later frame at the earliest.
void Framework::HandleInput() {
    Inventory& inv = GetInventory();
    const engine::Input& in = world_.GetInput();
    if (pressItem_ >= 0) {
        const bool held = inputMethod_ == InputMethod::KeyboardOrController
                              ? in.ButtonHeld("InteractionA")
                              : in.PointerHeld(0) || (inputMethod_ == InputMethod::Touch && in.TouchCount() > 0);
        const engine::Vec2 p = PointerPosition();
        // A release is handled even while the framework is off or in a cutscene, so that the drag
        // does not stay open; only the drop itself needs normal play. A release without a drag
        // just forgets the press.
        if (!held) {
            if (inv.GetDragState() == DragState::InventoryDrag) {
                inv.SetDragState(DragState::None);
                if (on_ && state_ == GameState::Normal && !world_.IsLoadPending()) Drop(p);
            }
            pressItem_ = -1;
        } else if (inv.GetDragState() == DragState::None && (p - pressAt_).Length() > DragThreshold &&
                   inv.Has(pressItem_)) {
            // Reached only beyond the threshold: from (100, 100), a move to (112, 100) is exactly
            // 12 and not yet a drag, while (113, 100) is. The item is selected again because the
            // press itself may have put it back through ClickInventorySlot.
            inv.SetDragState(DragState::InventoryDrag);
            inv.SetSelectedItem(pressItem_);
        }
    }
    // Tested after the drop, which may have started a sequence that holds the cutscene or changes
    // the scene.
    if (!on_ || state_ != GameState::Normal || world_.IsLoadPending()) return;
    auto click = GetPendingClick();
    if (!click) return;
    if (click->button == LeftButton)
        LeftClick(*click);
    else
        RightClick(*click);
}

// The first match takes the click: inventory slot, interface, hotspot, then the ground to walk to.
// A click on the interface ends here, so the player does not walk behind a menu.
void Framework::LeftClick(const PendingClick& c) {
    PointerStamp now = StampNow();
    if (int id = InventoryItemAt(c.screen, now); id >= 0) {
        ClickInventorySlot(id);
        // Remembered whatever the click did with the item. If it is still carried when the pointer
        // moves far enough, this press becomes a drag.
        pressItem_ = id;
        pressAt_ = c.screen;
        return;
    }
    if (PointerOverUi(c.screen)) return;
    const engine::Vec3 at = ScreenToWorld(c.screen);
    if (Hotspot* h = HotspotAt(at.XY())) {
        ChooseHotspot(*h, LeftButton);
        return;
    }
    if (player_->Present()) player_->MoveTo(at, false);
}

void Framework::RightClick(const PendingClick& c) {
    Inventory& inv = GetInventory();
    // The right button puts a held item back first.
    if (inv.SelectedItem()) {
        inv.ClearSelectedItem();
        return;
    }
    // Tested only after the held item was dealt with, so a right click puts an item back even when
    // the pointer is over a menu.
    if (PointerOverUi(c.screen)) return;
    if (Hotspot* h = HotspotAt(ScreenToWorld(c.screen).XY())) ChooseHotspot(*h, RightButton);
}

// With nothing held, the item is taken. With item 3 held, a click on 3 puts it back, and a click
// on 5 looks for the combination of 3 and 5.
void Framework::ClickInventorySlot(int itemId) {
    Inventory& inv = GetInventory();
    const Item* held = inv.SelectedItem();
    if (!held) {
        inv.SetSelectedItem(itemId);
        return;
    }
    if (held->id == itemId) {
        inv.ClearSelectedItem();
        return;
    }
    const Sequence* s = inv.CombinationSequence(held->id, itemId);
    // Cleared before the sequence runs, so its actions start with no item held and may select one
    // themselves. The item goes back even when there is no combination.
    inv.ClearSelectedItem();
    if (s) RunSequence(*s);
}

bool Framework::PickInventoryItem(int itemId) {
    if (!on_ || state_ != GameState::Normal || world_.IsLoadPending() || !GetInventory().Has(itemId)) return false;
    ClickInventorySlot(itemId);
    return true;
}

// Expects the dragged item to be the selected one, as HandleInput sets it when the drag begins.
// Targets are tried in the order of a left click, but the player is not sent walking.
void Framework::Drop(engine::Vec2 screen) {
    Inventory& inv = GetInventory();
    PointerStamp now = StampNow();
    if (int id = InventoryItemAt(screen, now); id >= 0) {
        // Dropped on its own slot, the item stays held, just as after a plain click that picked it
        // up. On another item, the two are combined.
        if (const Item* held = inv.SelectedItem(); held && held->id != id) ClickInventorySlot(id);
        return;
    }
    if (!PointerOverUi(screen))
        if (Hotspot* h = HotspotAt(ScreenToWorld(screen).XY())) {
            // The selection is left as it is here, so ChooseHotspot still finds the held item.
            ChooseHotspot(*h, LeftButton);
            return;
        }
    // Dropped on nothing: the item goes back.
    inv.ClearSelectedItem();
}

}  // namespace adventure
