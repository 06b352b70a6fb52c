/*
 * Shows an Android alert dialog through the platform's dialog service and routes the pressed
 * button back to the game's action. The service's answer travels as a plain number, which the
 * listener turns back into a known button before running the action.
 */
#include "game/platform/AndroidNativeFunctions.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/core/Guarded.h"
#include "game/platform/PlatformServices.h"

namespace game {

const char* DialogInterfaceName(DialogInterface button) {
    switch (button) {
        case DialogInterface::Positive: return "Positive";
        case DialogInterface::Negative: return "Negative";
        case DialogInterface::Neutral: return "Neutral";
    }
    // Reached only by a value cast from a number outside the three buttons.
    return "Positive";
}

std::optional<DialogInterface> DialogInterfaceFor(int which) {
    // Compares numeric values, so -2 gives Negative while 0 gives none.
    for (DialogInterface b : {DialogInterface::Positive, DialogInterface::Negative, DialogInterface::Neutral})
        if (static_cast<int>(b) == which) return b;
    return std::nullopt;
}

void AndroidNativeFunctions::ShowAlertListener::OnClick(int which) const {
    const std::optional<DialogInterface> button = DialogInterfaceFor(which);
    if (!button) {
        // Not a button the game knows: the response would get a value outside its enum.
        world_->GetLog().Warning("Native dialog: ignored a click of unknown button " + std::to_string(which));
        return;
    }
    // A caller may pass no action; calling an empty std::function would throw.
    if (!action_) return;
    engine::Guarded(*world_, "Native dialog response", [&] { action_(*button); });
}

void AndroidNativeFunctions::ShowAlert(engine::World& world, const std::string& message, const std::string& title,
                                       const std::string& positiveButton, const std::string& negativeButton,
                                       const std::string& neutralButton, Action action) {
    // From here on, each early return drops the action without calling it.
    if (world.GetPlatform().platform != engine::Platform::Android) return;
    services::Services* s = FindServices(world);
    if (!s) return;
    // One listener for the three buttons: each holds the same action.
    auto listener = std::make_shared<const ShowAlertListener>(world, std::move(action));
    s->dialogs.ShowAlert(message, title, positiveButton, negativeButton, neutralButton,
                         [listener](services::DialogAnswer answer) { listener->OnClick(static_cast<int>(answer)); });
}

}  // namespace game
