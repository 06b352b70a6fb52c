#include "engine/core/World.h"
#include "game/shell/LocalizationManager.h"

namespace game {
void RegisterShell(engine::World& world) { world.Types().Register<LocalizationManager>("LocalizationManager"); }
}  // namespace game
