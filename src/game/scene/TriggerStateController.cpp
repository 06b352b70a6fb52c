/*
 * Switches the trigger area found on the same object, through one method shared by the delayed
 * start and the scripted handler.
 */
#include "game/scene/TriggerStateController.h"

#include "adventure/TriggerArea.h"
#include "engine/core/World.h"

namespace game {

void TriggerStateController::Describe(engine::TypeBuilder<TriggerStateController>& d) {
    d.Field("enabledOnStart", &TriggerStateController::enabledOnStart)
        .Handler("SetTriggerState", &TriggerStateController::SetTriggerState);
}

void TriggerStateController::OnStart() { StartRoutine(SetOnStart()); }

// The starting state is applied after the second whatever happened meanwhile, so it replaces one
// set by the handler during that time.
engine::Routine TriggerStateController::SetOnStart() {
    co_await engine::Seconds(1);
    SetTriggerState(enabledOnStart ? 1 : 0);
}

// Looks the area up on each call; without one, nothing changes and nothing is traced.
void TriggerStateController::SetTriggerState(int state) {
    auto* area = GetObject().Find<adventure::TriggerArea>();
    if (!area) return;
    area->SetOn(state == 1);
    GetWorld().GetTrace().Add("trigger area " + area->Name() + (state == 1 ? " on" : " off"));
}

}  // namespace game
