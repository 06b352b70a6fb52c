#include "engine/core/World.h"

namespace adventure {
// Player character, main camera and sound components.
void RegisterPlayerParts(engine::World&) {}
}  // namespace adventure
