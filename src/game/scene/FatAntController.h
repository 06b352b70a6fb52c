#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AnimationPlayer;
}

namespace game {

// The fat ant falls asleep and wakes up when a scripted sequence says so.
class FatAntController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<FatAntController>& d);
    void SetSleepState();   // trigger "SetSleep"
    void SetWakeUpState();  // trigger "SetWakeUp"

    engine::Ref<engine::AnimationPlayer> animator;
};

}  // namespace game
