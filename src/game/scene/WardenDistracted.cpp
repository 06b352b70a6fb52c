/*
 * Starts a delayed write to a scene-local variable each time the handler is called; nothing here
 * sets it back to false.
 */
#include "game/scene/WardenDistracted.h"

#include "adventure/Framework.h"
#include "engine/core/World.h"

namespace game {

void WardenDistracted::Describe(engine::TypeBuilder<WardenDistracted>& d) {
    d.Field("distractDelay", &WardenDistracted::distractDelay)
        .Handler("DistractWardenAfterDelay", &WardenDistracted::DistractWardenAfterDelay);
}

// Each call runs its own timer, so a second call does not postpone the first.
void WardenDistracted::DistractWardenAfterDelay() { StartRoutine(Distract()); }

engine::Routine WardenDistracted::Distract() {
    co_await engine::Seconds(distractDelay);
    adventure::Framework::Of(GetWorld()).SetLocal(DistractedLocal, true);
}

}  // namespace game
