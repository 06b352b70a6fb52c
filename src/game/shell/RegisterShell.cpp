/*
 * Enters the shell's component types in the world's type registry by name, with the localization
 * types going first.
 */
#include "engine/core/World.h"
#include "game/shell/AutoSave.h"
#include "game/shell/ButtonScale.h"
#include "game/shell/CustomEventManager.h"
#include "game/shell/KeepAcrossScenes.h"
#include "game/shell/MainMenuController.h"
#include "game/shell/PauseMenuAnimatedItem.h"
#include "game/shell/PausePanel.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/SplashScreenController.h"
#include "game/shell/TitlesSceneController.h"

namespace game {
// Declared by hand here, so the signature must match the definition in RegisterLocalization.cpp or
// the link fails.
void RegisterLocalization(engine::World& world);

void RegisterShell(engine::World& world) {
    RegisterLocalization(world);
    auto& t = world.Types();
    // Unlike the localization types, these are registered without a Find test, so a second call on
    // the same world registers every name again.
    t.Register<SplashScreenController>("SplashScreenController");
    t.Register<MainMenuController>("MainMenuController");
    t.Register<AutoSave>("AutoSave");
    t.Register<PausePanel>("PausePanel");
    t.Register<PauseMenuAnimatedItem>("PauseMenuAnimatedItem");
    t.Register<ButtonScale>("ButtonScale");
    t.Register<CustomEventManager>("CustomEventManager");
    t.Register<SceneLoader>("SceneLoader");
    t.Register<KeepAcrossScenes>("KeepAcrossScenes");
    t.Register<TitlesSceneController>("TitlesSceneController");
}
}  // namespace game
