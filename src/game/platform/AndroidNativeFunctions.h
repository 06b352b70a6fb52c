#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace game {

// The native dialog's buttons, valued as Android reports them.
enum class DialogInterface : int { Positive = -1, Negative = -2, Neutral = -3 };
const char* DialogInterfaceName(DialogInterface button);  // "Positive", "Negative", "Neutral"
// The button for an Android button code; none for any other number.
std::optional<DialogInterface> DialogInterfaceFor(int which);

// The native Android interface the game uses: one alert dialog.
class AndroidNativeFunctions {
public:
    using Action = std::function<void(DialogInterface)>;

    // What Android calls when a button is pressed: it hands the pressed button
    // to the game's response action. Here it is called on the frame thread
    // (the dialog service hands the click over through the frame's queue), so
    // the action may touch the state of `world`, whose log hears what fails.
    class ShowAlertListener {
    public:
        ShowAlertListener(engine::World& world, Action action) : world_(&world), action_(std::move(action)) {}
        void OnClick(int which) const;

    private:
        engine::World* world_;
        Action action_;
    };

    // A dialog that only a button closes (no back key, no tap outside): the
    // message, the title when not empty, the positive button always (even
    // with an empty label), the negative and neutral buttons when labelled.
    // Only on Android; elsewhere nothing shows and `action` never runs, so no
    // caller may wait for it. The dialog service of the run plays Android's
    // interface thread.
    static void ShowAlert(engine::World& world, const std::string& message, const std::string& title,
                          const std::string& positiveButton, const std::string& negativeButton,
                          const std::string& neutralButton, Action action);
};

}  // namespace game
