/*
 * Enters the help, confirmation and tutorial components in a world's type registry, each under a
 * string name equal to its class name; the two tutorial figures are separate types with separate
 * entries.
 */
#include "engine/core/World.h"
#include "game/input/ConfirmControllerPanel.h"
#include "game/input/HelpMessageController.h"
#include "game/input/TutorialAnimationFirst.h"
#include "game/input/TutorialController.h"

namespace game {

void RegisterGuidance(engine::World& world) {
    auto& t = world.Types();
    t.Register<HelpMessageController>("HelpMessageController");
    t.Register<ConfirmControllerPanel>("ConfirmControllerPanel");
    t.Register<TutorialController>("TutorialController");
    t.Register<TutorialAnimationFirst>("TutorialAnimationFirst");
    t.Register<TutorialAnimationFirst2>("TutorialAnimationFirst2");
}

}  // namespace game
