#include "adventure/Cursor.h"

#include "adventure/Framework.h"
#include "adventure/PlayerControl.h"
#include "adventure/player/WalkableArea.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"

namespace adventure {

void Cursor::SetCustomPicture(const std::string& picture) {
    if (picture == customPicture_) return;
    customPicture_ = picture;
    ShowInSlot();
    if (world_.GetTrace().Enabled())
        world_.GetTrace().Add("cursor custom " + (picture.empty() ? std::string("none") : picture));
}

engine::CursorSlot& Cursor::Slot() {
    if (!slot_) slot_ = &world_.Shared<engine::CursorSlot>();
    return *slot_;
}

// The engine's draw list carries the picture from its neutral slot.
void Cursor::ShowInSlot() {
    auto& slot = Slot();
    slot.picture = customPicture_;
    slot.clickOffset = customClickOffset_;
    slot.size = customSize_;
}

void Cursor::Publish(engine::Vec2 at) {
    auto& slot = Slot();
    switch (Current()) {
        case Shown::Custom: slot.kind = engine::CursorKind::Custom; break;
        case Shown::Wait: slot.kind = engine::CursorKind::Wait; break;
        case Shown::Walk: slot.kind = engine::CursorKind::Walk; break;
        case Shown::Normal: slot.kind = engine::CursorKind::Normal; break;
    }
    slot.waitSize = waitSize_;
    slot.walkSize = walkSize_;
    slot.placed = true;
    slot.position = at;
}

// Whether a click where the pointer is would walk: a player to walk, the
// pointer off the interface and on the scene's walkable area (any point of
// a scene without one).
bool Cursor::OverGround(const Framework& fw) const {
    if (!fw.Player().Present()) return false;
    const engine::Vec2 at = fw.PointerPosition();
    if (fw.PointerOverUi(at)) return false;
    const WalkableArea* area = WalkableArea::Of(world_.ActiveScene());
    return !area || area->Contains(fw.ScreenToWorld(at).XY());
}

Cursor::Shown Cursor::Current() const {
    if (HasCustomPicture()) return Shown::Custom;
    if (!framework_) framework_ = &Framework::Of(world_);
    Framework& fw = *framework_;
    if (!fw.IsOn() || fw.GetGameState() != GameState::Normal) {
        // A menu open over a stopped game (the pause panel) still wants the arrow.
        const engine::Vec2 at = fw.PointerPosition();
        if (fw.PointerOverUi(at)) return Shown::Normal;
        return Shown::Wait;
    }
    if (walkAllowed_ && !fw.GetActiveHotspot() && OverGround(fw)) return Shown::Walk;
    return Shown::Normal;
}

}  // namespace adventure
