/*
 * On each press of the primary pointer, builds a fresh marker object from the prefab's sprite
 * settings and life time, and places it under the pointer. The marker's TouchView then removes it,
 * so nothing here keeps track of markers.
 */
#include "game/input/TouchController.h"

#include <sstream>

#include "adventure/camera/MainCamera.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/media/SpriteRenderer.h"
#include "game/input/TouchView.h"

namespace game {

void TouchController::Describe(engine::TypeBuilder<TouchController>& d) {
    d.Field("touchPrefab", &TouchController::touchPrefab);
}

void TouchController::OnFrame() {
    engine::World& world = GetWorld();
    const engine::Input& in = world.GetInput();
    const engine::Object* prefab = touchPrefab.Get();
    if (!prefab || !in.PointerPressed(0)) return;
    const engine::Vec2 p = in.MousePosition();
    engine::Vec3 at{p.x, p.y, 0};
    // Without a main camera the screen position is used as it stands.
    if (adventure::MainCamera* cam = adventure::MainCamera::Of(world)) at = cam->ScreenToWorld(at);
    // Flattened after the conversion, which may bring a depth of its own.
    at.z = 0;
    // A copy of what a marker is made of: its picture and its life time.
    engine::Object& marker = world.CreateObject(prefab->Name());
    marker.transform.SetScale(prefab->transform.Scale());
    if (const auto* r = prefab->Find<engine::SpriteRenderer>()) {
        auto& copy = marker.Attach<engine::SpriteRenderer>();
        copy.sprite = r->sprite;
        copy.color = r->color;
        copy.drawLayer = r->drawLayer;
        copy.drawOrder = r->drawOrder;
    }
    auto& view = marker.Attach<TouchView>();
    // A prefab without a TouchView leaves the marker the default delay of 0.5 s.
    if (const auto* v = prefab->Find<TouchView>()) view.delay = v->delay;
    marker.SetPosition(at);
    marker.SetLive(true);
    std::ostringstream line;
    line << "touch marker at " << at.x << "," << at.y;
    world.GetTrace().Add(line.str());
}

}  // namespace game
