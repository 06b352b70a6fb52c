/*
 * Registers the character components with the world's type table, each under a string equal to its
 * class name.
 */
#include "engine/core/World.h"
#include "game/character/PlayCharacterSound.h"
#include "game/character/PlayerClimbingAnimation.h"
#include "game/character/PlayerJumpAnimation.h"
#include "game/character/PlayerMoveAnimation.h"
#include "game/character/PlayerWaitAnimation.h"

namespace game {

void RegisterCharacter(engine::World& world) {
    auto& t = world.Types();
    t.Register<PlayerMoveAnimation>("PlayerMoveAnimation");
    t.Register<PlayerJumpAnimation>("PlayerJumpAnimation");
    t.Register<PlayerWaitAnimation>("PlayerWaitAnimation");
    t.Register<PlayerClimbingAnimation>("PlayerClimbingAnimation");
    t.Register<PlayCharacterSound>("PlayCharacterSound");
    // No included header bears this name; the type is declared by one of the headers above, so
    // removing an include can break this line.
    t.Register<StopSoundWhileAntWalking>("StopSoundWhileAntWalking");
}

}  // namespace game
