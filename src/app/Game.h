#pragma once
#include "game/GameWorld.h"

namespace app {

// A whole run is put together in the game layer, so that the game's own tests
// need nothing of the app; the runner and the front ends know it by these names.
using game::CreateGameWorld;
using game::kServiceSettingsFileName;
using game::LaunchGame;
using game::StartGameIn;

}  // namespace app
