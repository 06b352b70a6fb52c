/*
 * Reaches the world's shared pause event without needing a manager, and empties its listeners when
 * a manager is disabled.
 */
#include "game/shell/CustomEventManager.h"

#include "engine/core/World.h"
#include "game/shell/GameEvents.h"

namespace game {

GameEvent<>& CustomEventManager::OnPause(engine::World& world) { return GameEvents::Of(world).paused; }

void CustomEventManager::OnDisable() { OnPause(GetWorld()).Clear(); }

}  // namespace game
