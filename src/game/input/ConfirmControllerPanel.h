#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

// A prompt for controller players: a ten-second countdown, gone when it runs
// out or when the confirm button ("InteractionA") is pressed.
//
// Trace: `controller prompt shown`, `controller prompt N`, `controller prompt
// hidden (time up)` / `(confirmed)`.
class ConfirmControllerPanel : public engine::Component {
public:
    static constexpr int CountFrom = 10;
    static constexpr const char* ConfirmButton = "InteractionA";

    static void Describe(engine::TypeBuilder<ConfirmControllerPanel>& d);
    void Show();
    void OnFrame() override;

    engine::Ref<engine::Text> timerText;

private:
    engine::Routine Countdown();
    engine::RoutineHandle countdown_;
};

}  // namespace game
