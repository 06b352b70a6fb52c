#include "engine/core/World.h"
#include "game/shell/LocalizationItem.h"
#include "game/shell/LocalizationManager.h"
#include "game/shell/SpriteText.h"

namespace game {

// The localization types. The manager may already be known from the shell's
// own registration; a second entry would only shadow the first.
void RegisterLocalization(engine::World& world) {
    auto& t = world.Types();
    if (!t.Find("LocalizationManager")) t.Register<LocalizationManager>("LocalizationManager");
    if (!t.Find("LocalizationItem")) t.Register<LocalizationItem>("LocalizationItem");
    if (!t.Find("SpriteText")) t.Register<SpriteText>("SpriteText");
}

}  // namespace game
