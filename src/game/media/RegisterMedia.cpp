#include "engine/core/World.h"

namespace game {
void RegisterMedia(engine::World&) {}
}  // namespace game
