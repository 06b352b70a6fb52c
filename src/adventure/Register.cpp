#include "adventure/Register.h"

namespace adventure {
void RegisterPlayerParts(engine::World& world);

// Every component type, asset kind and scene section of the framework. The app
// calls this once per world, after the engine's own are in.
void RegisterAdventure(engine::World& world) {
    RegisterPlayerParts(world);
}
}  // namespace adventure
