#pragma once
#include "engine/core/Component.h"
#include "game/shell/GameEvents.h"

namespace engine {
class World;
}

namespace game {

// The game's own notifications. `OnPause` is raised each time the menu panel
// opens; it is the world's `GameEvents::paused`, there for the whole run. A
// scene's manager that is disabled (or goes with its scene) drops every
// listener, and those that want the next pause subscribe again.
class CustomEventManager : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CustomEventManager>&) {}

    static GameEvent<>& OnPause(engine::World& world);

    void OnDisable() override;
};

}  // namespace game
