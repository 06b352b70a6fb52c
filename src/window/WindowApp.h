#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace window {

struct MessageBox;  // window/DesktopBridge.h

struct WindowOptions {
    std::filesystem::path content;
    std::optional<std::filesystem::path> data;  // default: the platform's data home, brambleon/
    double fps = 60;
    int width = 1280, height = 720;
    std::optional<std::filesystem::path> record;  // write the session as a scenario
    std::vector<std::string> scenarios;
    // Without scenarios: the lines that start the game before it is played
    // (a test starts in a location). The recording writes them as given and
    // counts its input from their end; input while they play is not recorded.
    std::string start = "launch\n";
    // Where the trace goes (standard output when null).
    std::ostream* trace = nullptr;
    // Told at the end of each frame, before the window's events are read
    // (a test pushes its events here).
    std::function<void(uint64_t frame)> eachFrame;
    // Shows a native dialog's box and waits for the answer (the SDL message
    // box when null; a test answers here).
    std::function<int(const MessageBox&)> messageBox;
};

// Opens a window and plays the game from its start until the window is
// closed; with scenarios, plays them (their lines drive the window) and
// closes after the last. Returns the runner's exit status (0 when closed).
int RunWindow(const WindowOptions& options);

// Where settings and the save live between plays: $XDG_DATA_HOME/brambleon,
// else ~/.local/share/brambleon.
std::filesystem::path DefaultDataFolder();

// The locale the player's messages are in: LC_ALL, else LC_MESSAGES, else
// LANG (the first one set), else en_US.
std::string SystemLocale();

// The game's language name for a locale such as "pt_BR.UTF-8" ("Portuguese").
std::string LanguageFromLocale(const std::string& locale);

}  // namespace window
