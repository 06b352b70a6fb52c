/*
 * Shows the game's open dialog in a message box and hands links to a separate opener process. For
 * a dialog, the open one is read, shown through a callback, and the index pressed is mapped back
 * to an answer. For a link, the scheme is checked, the opener is spawned, and its exit is polled
 * for a short while. Openers still running after that stay in a process-wide list that the next
 * accepted link sweeps.
 */
#include "window/DesktopBridge.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "services/NativeDialogs.h"

extern char** environ;

namespace window {

int ShowSdlMessageBox(SDL_Window* parent, const MessageBox& box) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        Uint32 flags = 0;
        // Return takes the first button, Escape the second (the "no" of a
        // dialog that has one).
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == 1) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The button's id is its index, which is what SDL writes to `pressed`; the label pointers
        // borrow from `box`.
        buttons.push_back({flags, static_cast<int>(i), box.buttons[i].c_str()});
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
#if SDL_VERSION_ATLEAST(2, 0, 12)
    flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
#endif
    SDL_MessageBoxData data{flags, parent, box.title.c_str(), box.text.c_str(), static_cast<int>(buttons.size()),
                            buttons.data(), nullptr};
    int pressed = kBoxClosed;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return kBoxFailed;
    return pressed >= 0 && pressed < static_cast<int>(buttons.size()) ? pressed : kBoxClosed;
}

std::optional<DialogOutcome> AnswerOpenDialog(services::NativeDialogs& dialogs, const MessageBoxFn& show) {
    auto open = dialogs.OpenDialog();
    if (!open) return std::nullopt;
    MessageBox box{open->title, open->message, {}};
    for (auto& [answer, label] : open->buttons) box.buttons.push_back(label);
    const int pressed = show(box);
    if (pressed == kBoxClosed) return std::nullopt;
    // Positive stands when the box failed (-2), as the range check below skips it.
    DialogOutcome out{services::DialogAnswer::Positive, pressed != kBoxFailed};
    if (pressed >= 0 && pressed < static_cast<int>(open->buttons.size())) out.answer = open->buttons[pressed].first;
    dialogs.Answer(out.answer);
    return out;
}

std::string LinkOpenerProgram() {
    const char* p = std::getenv("BRAMBLEON_OPENER");
    return p && *p ? p : "xdg-open";
}

namespace {

// Expects `scheme` in lower case and at least one character after the colon: "HTTP:x" passes,
// "http:" does not.
bool HasScheme(const std::string& url, const char* scheme) {
    const size_t n = std::strlen(scheme);
    if (url.size() <= n + 1 || url[n] != ':') return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// Openers that stay on (a browser started in the foreground) are not
// waited for; they are reaped at the next link.
std::vector<pid_t>& Lingering() {
    static std::vector<pid_t> pids;
    return pids;
}

}  // namespace

std::string OpenLink(const std::string& url) {
    if (!HasScheme(url, "http") && !HasScheme(url, "https") && !HasScheme(url, "mailto"))
        return "refused a link that is not http, https or mailto";
    // waitpid gives 0 while a child still runs; a reaped or unknown pid gives something else and
    // leaves the list.
    std::erase_if(Lingering(), [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });

    const std::string program = LinkOpenerProgram();
    std::string arg = url;
    char* argv[] = {const_cast<char*>(program.c_str()), arg.data(), nullptr};
    pid_t pid = 0;
    if (int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); err != 0)
        return "cannot start the link opener " + program + ": " + std::strerror(err);

    // Polling holds the caller for about two seconds at most, yet lets a quick failure be
    // reported.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return "lost the link opener " + program;
        if (std::chrono::steady_clock::now() > until) {
            // Still running counts as success; the pid is kept so the child can be reaped later.
            Lingering().push_back(pid);
            return "";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    // 127 is the customary exit status for a program that could not be executed.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "cannot start the link opener " + program;
    // A death by signal is reported as 128 plus the signal, so signal 9 gives 137.
    return "the link opener " + program + " failed (status " +
           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ")";
}

}  // namespace window
