#pragma once
#include "engine/core/World.h"

namespace game {
// Every component type and content kind of the game's own logic.
void RegisterGame(engine::World& world);
}  // namespace game
