#include "game/shell/GameEvents.h"

#include "engine/core/World.h"
#include "game/shell/Utils.h"

namespace game {

GameEvents& GameEvents::Of(engine::World& world) { return world.Shared<GameEvents>(); }

// The video notice holds a do-nothing listener from the start, so it is
// never without one.
GameEvents::GameEvents() { videoCutscene.Add(static_cast<void (*)(bool)>(&Utils::EmptyAction)); }

}  // namespace game
