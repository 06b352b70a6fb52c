/*
 * Changes the attached camera's view size from a pinch, or from the Alt keys in the editor. Each
 * frame first checks whether zooming is blocked, then settles a change of camera, and only then
 * reads input. The size remembered when a camera is attached serves both as the upper limit of the
 * zoom and as the value given back when the view leaves it.
 */
#include "game/input/PinchToZoom.h"

#include <sstream>

#include "adventure/Framework.h"
#include "adventure/Inventory.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/inventory/ShowInventoryHelper.h"

namespace game {

void PinchToZoom::Describe(engine::TypeBuilder<PinchToZoom>& d) {
    d.Field("mainCamera", &PinchToZoom::mainCamera)
        .Field("orthoZoomSpeed", &PinchToZoom::orthoZoomSpeed)
        .Field("minCameraSize", &PinchToZoom::minCameraSize)
        .Field("cachedCameraSize", &PinchToZoom::cachedCameraSize)
        .Field("previousAttachedCamera", &PinchToZoom::previousAttachedCamera);
}

// Skips an equal size, so a pinch held against a limit adds no trace lines.
void PinchToZoom::SetSize(engine::Camera& camera, float size) {
    if (camera.viewSize == size) return;
    camera.viewSize = size;
    std::ostringstream line;
    line << "camera size " << camera.GetObject().Name() << " " << size;
    GetWorld().GetTrace().Add(line.str());
}

void PinchToZoom::OnFrame() {
    engine::World& world = GetWorld();
    adventure::Framework& fw = adventure::Framework::Of(world);
    // These checks come before the camera comparison, so a change of view while zooming is blocked
    // is handled on the first frame after; until then the old camera keeps its zoomed size.
    if (fw.GetGlobal(NoZoomGlobal)) return;
    if (fw.GetInventory().GetDragState() == adventure::DragState::InventoryDrag) return;
    if (const ShowInventoryHelper* bar = ShowInventoryHelper::InstanceIfAny(world); bar && bar->isInventoryVisible())
        return;
    adventure::MainCamera* main = mainCamera.Get();
    engine::Camera* attached = main ? main->AttachedCamera() : nullptr;
    if (attached != previousAttachedCamera.Get()) {
        // Must run before the new camera's size overwrites the remembered one.
        if (engine::Camera* previous = previousAttachedCamera.Get()) SetSize(*previous, cachedCameraSize);
        // A camera that has gone (with its scene) gets nothing back; a view
        // with no camera at all keeps the last size to give back.
        if (attached) cachedCameraSize = attached->viewSize;
        previousAttachedCamera = attached;
    }
    if (!attached) return;

    float size = attached->viewSize;
    const engine::Input& in = world.GetInput();
    if (world.GetPlatform().isEditor) {
        if (in.KeyHeld("RightAlt"))
            size -= static_cast<float>(world.GetTime().step);
        else if (in.KeyHeld("LeftAlt"))
            size += static_cast<float>(world.GetTime().step);
    } else {
        // Exactly two fingers; a third, or one lifted, is no pinch.
        if (in.TouchCount() != 2) return;
        const engine::Touch& t0 = in.Touches()[0];
        const engine::Touch& t1 = in.Touches()[1];
        // Subtracting the deltas gives last frame's finger distance. Fingers going from 200 to 300
        // apart give (200 - 300) * 0.01 = -1, so a size of 5 becomes 4 and the view moves closer.
        const float before = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).Length();
        const float now = (t0.position - t1.position).Length();
        size += (before - now) * orthoZoomSpeed;
    }
    if (size < minCameraSize)
        size = minCameraSize;
    else if (size > cachedCameraSize)
        size = cachedCameraSize;
    SetSize(*attached, size);
}

}  // namespace game
