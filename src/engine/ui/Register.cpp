#include "engine/core/World.h"

namespace engine {
void RegisterUiParts(World&) {}
}  // namespace engine
