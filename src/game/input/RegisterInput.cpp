/*
 * Enters the touch, cursor and camera components in a world's type registry by name, and adds the
 * camera's extra shake effects.
 */
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/input/CameraSizeController.h"
#include "game/input/MobileInputButtons.h"
#include "game/input/MoveCamera.h"
#include "game/input/PinchToZoom.h"
#include "game/input/TouchController.h"
#include "game/input/TouchView.h"
#include "game/input/WalkCursorManager.h"

namespace game {

void RegisterInput(engine::World& world) {
    auto& t = world.Types();
    t.Register<MobileInputButtons>("MobileInputButtons");
    t.Register<TouchController>("TouchController");
    t.Register<TouchView>("TouchView");
    t.Register<WalkCursorManager>("WalkCursorManager");
    t.Register<PinchToZoom>("PinchToZoom");
    t.Register<MoveCamera>("MoveCamera");
    t.Register<CameraSizeController>("CameraSizeController");
    // Effects belong to the world, not to a component, and look up the current MoveCamera only
    // when they run, so none need exist yet.
    MoveCamera::RegisterEffects(world);
}

}  // namespace game
