/*
 * Offers two named handlers, each firing one trigger on the referenced animation player; while
 * that reference is empty, a call does nothing and is not kept for later.
 */
#include "game/scene/FatAntController.h"

#include "engine/media/AnimationPlayer.h"

namespace game {

void FatAntController::Describe(engine::TypeBuilder<FatAntController>& d) {
    d.Field("animator", &FatAntController::animator)
        .Handler("SetSleepState", &FatAntController::SetSleepState)
        .Handler("SetWakeUpState", &FatAntController::SetWakeUpState);
}

void FatAntController::SetSleepState() {
    if (auto* a = animator.Get()) a->FireTrigger("SetSleep");
}

void FatAntController::SetWakeUpState() {
    if (auto* a = animator.Get()) a->FireTrigger("SetWakeUp");
}

}  // namespace game
