#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class World;
}

namespace game {

// The game's own notifications. `OnPause` is raised each time the menu panel
// opens. It lives in the world for the whole run; a scene's manager that is
// disabled (or goes with its scene) drops every listener, and those that want
// the next pause add themselves again.
class CustomEventManager : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CustomEventManager>&) {}

    static engine::Event<>& OnPause();  // of the current world
    static engine::Event<>& OnPause(engine::World& world);

    void OnDisable() override;
};

}  // namespace game
