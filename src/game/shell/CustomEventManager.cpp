#include "game/shell/CustomEventManager.h"

#include "engine/core/World.h"

namespace game {

namespace {
// Made on first use and never replaced, like the class-level event it stands for.
struct PauseEvent {
    engine::Event<> onPause;
};
}  // namespace

engine::Event<>& CustomEventManager::OnPause(engine::World& world) { return world.Shared<PauseEvent>().onPause; }

// Game code only runs inside a world's frame, so there is always a current one.
engine::Event<>& CustomEventManager::OnPause() { return OnPause(*engine::World::Current()); }

void CustomEventManager::OnDisable() { OnPause(GetWorld()).Clear(); }

}  // namespace game
