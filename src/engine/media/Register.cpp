#include "engine/core/World.h"

namespace engine {
void RegisterMediaParts(World&) {}
}  // namespace engine
