#include "adventure/camera/MainCamera.h"
#include "adventure/player/PlayerCharacter.h"
#include "adventure/player/WalkableArea.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/core/World.h"

namespace adventure {

// Player character, main camera and sound components, and the walkable area
// of a scene.
void RegisterPlayerParts(engine::World& world) {
    world.Types().Register<PlayerCharacter>("PlayerCharacter");
    world.Types().Register<MainCamera>("MainCamera");
    world.Types().Register<SoundComponent>("SoundComponent");
    world.Kinds().AddSceneSection("walkableArea", &WalkableArea::ReadSection);
}

}  // namespace adventure
