#pragma once
#include "engine/core/World.h"
#include "services/Services.h"

namespace game {

// The outside services of this run, or null in a world that has none (a bare
// test world, a tool). Every platform adapter asks first and does nothing
// without them.
inline services::Services* FindServices(engine::World& world) { return world.FindShared<services::Services>(); }

}  // namespace game
