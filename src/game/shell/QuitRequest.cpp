/*
 * Raises a flag in world-shared state; a repeated request only adds another trace entry.
 */
#include "game/shell/QuitRequest.h"

#include "engine/core/World.h"

namespace game {

void QuitRequest::Request(engine::World& world) {
    world.Shared<QuitRequest>().requested = true;
    world.GetTrace().Add("quit requested");
}

}  // namespace game
