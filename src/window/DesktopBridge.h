#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace services {
class NativeDialogs;
enum class DialogAnswer : int;
}  // namespace services

namespace window {

// A message box as the player sees it: buttons left to right.
struct MessageBox {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
};

// What became of a shown message box.
constexpr int kBoxClosed = -1;   // closed without a button: show it again
constexpr int kBoxFailed = -2;   // could not be shown at all
// Shows a box and waits for the player: the index of the button pressed, or
// one of the two above. The window's own is ShowSdlMessageBox; a test puts
// its own player here.
using MessageBoxFn = std::function<int(const MessageBox&)>;
int ShowSdlMessageBox(SDL_Window* parent, const MessageBox& box);

// The open native dialog shown through `show` and answered as the player
// pressed. A box that could not be shown gets the positive answer, so the
// game never waits on a dialog nobody sees. Nothing (and the dialog stays
// open) without an open dialog or when the box was closed without a button.
struct DialogOutcome {
    services::DialogAnswer answer;
    bool shown = true;
};
std::optional<DialogOutcome> AnswerOpenDialog(services::NativeDialogs& dialogs, const MessageBoxFn& show);

// The program links are handed to: $BRAMBLEON_OPENER, else xdg-open.
std::string LinkOpenerProgram();

// Hands an http, https or mailto link to the opener as its one argument,
// started without a shell. Empty when the opener took it; else why not,
// without the link itself (it may carry a token). Any other kind of link is
// refused: a path or a file link would have the opener run a program.
std::string OpenLink(const std::string& url);

}  // namespace window
