#include "engine/core/World.h"

namespace game {
void RegisterPlatform(engine::World&) {}
}  // namespace game
