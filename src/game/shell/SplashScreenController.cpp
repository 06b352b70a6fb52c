/*
 * Replaces the splash scene by loading build position 1 from its start step.
 */
#include "game/shell/SplashScreenController.h"

#include "engine/core/World.h"
#include "game/shell/Vocabulary.h"

namespace game {

void SplashScreenController::OnStart() { GetWorld().LoadScene(scenes::MainMenuBuildIndex); }

}  // namespace game
