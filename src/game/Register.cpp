#include "game/Register.h"

namespace game {

// One per subsystem folder, each beside its own classes.
void RegisterShell(engine::World& world);
void RegisterHooks(engine::World& world);
void RegisterMedia(engine::World& world);
void RegisterPlatform(engine::World& world);
void RegisterGoals(engine::World& world);
void RegisterCharacter(engine::World& world);
void RegisterExpressions(engine::World& world);
void RegisterHints(engine::World& world);
void RegisterScene(engine::World& world);
void RegisterGuidance(engine::World& world);
void RegisterInventory(engine::World& world);
void RegisterInput(engine::World& world);

void RegisterGame(engine::World& world) {
    RegisterShell(world);
    // The order is the order in which the first scene's listeners run: the
    // hook object is made before the music manager and the platform objects.
    RegisterHooks(world);
    RegisterMedia(world);
    RegisterPlatform(world);
    RegisterGoals(world);
    RegisterCharacter(world);
    RegisterExpressions(world);
    RegisterHints(world);
    RegisterScene(world);
    RegisterGuidance(world);
    RegisterInventory(world);
    RegisterInput(world);
}

}  // namespace game
