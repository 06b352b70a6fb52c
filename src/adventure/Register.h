#pragma once
#include "engine/core/World.h"

namespace adventure {
// Every component type, asset kind and scene section of the framework.
void RegisterAdventure(engine::World& world);
}  // namespace adventure
