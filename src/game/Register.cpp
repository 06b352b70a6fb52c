#include "game/Register.h"

namespace game {

// One per subsystem folder, each beside its own classes.
void RegisterShell(engine::World& world);
void RegisterMedia(engine::World& world);
void RegisterPlatform(engine::World& world);
void RegisterGoals(engine::World& world);
void RegisterCharacter(engine::World& world);

void RegisterGame(engine::World& world) {
    RegisterShell(world);
    RegisterMedia(world);
    RegisterPlatform(world);
    RegisterGoals(world);
    RegisterCharacter(world);
}

}  // namespace game
