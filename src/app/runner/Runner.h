#pragma once
#include <csignal>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

struct RunnerOptions {
    std::filesystem::path content;               // the game's content folder
    std::optional<std::filesystem::path> data;   // kept when given; else a fresh folder per scenario
    bool quiet = false;                          // no trace on standard output
    // Set (to a signal number) by a signal handler: the run stops before the
    // next line or frame, cleans up, and returns 128 + that number.
    const volatile std::sig_atomic_t* stop = nullptr;
    // Writes the frame as a PNG and says what went wrong ("" when written);
    // unset when no front end that draws is built in.
    std::function<std::string(engine::World&, const std::filesystem::path&)> screenshot;
    // Told of each scenario's world once it is made (a window shows it).
    std::function<void(engine::World&)> worldStarted;
    // Asked after the last line of a scenario whose game has started: while
    // it says yes, the game goes on a frame at a time (a window being played).
    std::function<bool()> playOn;
};

// Plays scenario files, each in a world of its own. Returns the exit status:
// 0 every expectation held, 1 one failed, 2 a scenario or content error,
// 128 + N when stopped by signal N.
int RunScenarioFiles(const RunnerOptions& options, const std::vector<std::string>& files, std::ostream& out,
                     std::ostream& err);

// The same for a scenario held in memory (tests, the bundled demo).
int RunScenarioText(const RunnerOptions& options, const std::string& text, const std::string& fileName,
                    std::ostream& out, std::ostream& err);

}  // namespace app
