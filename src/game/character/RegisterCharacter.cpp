#include "engine/core/World.h"
#include "game/character/PlayerJumpAnimation.h"
#include "game/character/PlayerMoveAnimation.h"
#include "game/character/PlayerWaitAnimation.h"

namespace game {

void RegisterCharacter(engine::World& world) {
    auto& t = world.Types();
    t.Register<PlayerMoveAnimation>("PlayerMoveAnimation");
    t.Register<PlayerJumpAnimation>("PlayerJumpAnimation");
    t.Register<PlayerWaitAnimation>("PlayerWaitAnimation");
}

}  // namespace game
