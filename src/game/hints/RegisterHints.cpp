/*
 * Makes the two hint components known to the world's type registry under their class names.
 */
#include "engine/core/World.h"
#include "game/hints/AntHintsManager.h"
#include "game/hints/HintBugFix.h"

namespace game {

void RegisterHints(engine::World& world) {
    auto& t = world.Types();
    t.Register<AntHintsManager>("AntHintsManager");
    t.Register<HintBugFix>("HintBugFix");
}

}  // namespace game
