#pragma once
#include "engine/core/Component.h"

namespace game {

// Puts the trigger area on this object in its starting state a second after
// the scene starts, and on or off whenever a scripted sequence asks.
class TriggerStateController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<TriggerStateController>& d);
    void OnStart() override;
    void SetTriggerState(int state);  // 1 on, anything else off

    bool enabledOnStart = true;

private:
    engine::Routine SetOnStart();
};

}  // namespace game
