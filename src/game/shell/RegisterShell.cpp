#include "engine/core/World.h"

namespace game {
void RegisterShell(engine::World&) {}
}  // namespace game
