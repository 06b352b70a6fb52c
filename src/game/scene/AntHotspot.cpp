/*
 * Copies the ant object's rotation onto the hotspot object every frame; if either reference
 * resolves to nothing, the frame passes without a change.
 */
#include "game/scene/AntHotspot.h"

#include "engine/core/Object.h"

namespace game {

void AntHotspot::Describe(engine::TypeBuilder<AntHotspot>& d) {
    d.Field("antTransform", &AntHotspot::antTransform).Field("antHotspotTransform", &AntHotspot::antHotspotTransform);
}

void AntHotspot::OnFrame() {
    const engine::Object* ant = antTransform.Get();
    engine::Object* spot = antHotspotTransform.Get();
    if (ant && spot) spot->transform.SetRotation(ant->transform.Rotation());
}

}  // namespace game
