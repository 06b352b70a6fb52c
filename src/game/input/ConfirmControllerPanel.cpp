/*
 * Show starts a routine that writes 10 down to 1 into the text, one number a second, then switches
 * the object off; OnFrame ends it early on the confirm button.
 */
#include "game/input/ConfirmControllerPanel.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game {

void ConfirmControllerPanel::Describe(engine::TypeBuilder<ConfirmControllerPanel>& d) {
    d.Field("timerText", &ConfirmControllerPanel::timerText).Handler("Show", &ConfirmControllerPanel::Show);
}

void ConfirmControllerPanel::Show() {
    GetObject().SetLive(true);
    // A second Show restarts from 10; without this stop, two routines would write to the same
    // text.
    StopRoutine(countdown_);
    GetWorld().GetTrace().Add("controller prompt shown");
    countdown_ = StartRoutine(Countdown());
}

engine::Routine ConfirmControllerPanel::Countdown() {
    for (int counter = CountFrom;; --counter) {
        // Tested before the text is written, so 0 is never displayed.
        if (counter <= 0) {
            GetWorld().GetTrace().Add("controller prompt hidden (time up)");
            GetObject().SetLive(false);
            co_return;
        }
        if (engine::Text* t = timerText.Get()) t->SetText(std::to_string(counter));
        GetWorld().GetTrace().Add("controller prompt " + std::to_string(counter));
        co_await engine::Seconds(1);
    }
}

void ConfirmControllerPanel::OnFrame() {
    if (!GetWorld().GetInput().ButtonPressed(ConfirmButton)) return;
    StopRoutine(countdown_);
    GetWorld().GetTrace().Add("controller prompt hidden (confirmed)");
    GetObject().SetLive(false);
}

}  // namespace game
