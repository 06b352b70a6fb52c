/*
 * Registers the subtitle component unless its name is already taken, so repeated calls are
 * harmless.
 */
#include "engine/core/World.h"
#include "game/media/SubtitlesController.h"

namespace game {

void RegisterSubtitles(engine::World& world) {
    if (!world.Types().Find("SubtitlesController"))
        world.Types().Register<SubtitlesController>("SubtitlesController");
}

}  // namespace game
