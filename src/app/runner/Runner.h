#pragma once
#include <csignal>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct RunnerOptions {
    std::filesystem::path content;               // the game's content folder
    std::optional<std::filesystem::path> data;   // kept when given; else a fresh folder per scenario
    bool quiet = false;                          // no trace on standard output
    // Set (to a signal number) by a signal handler: the run stops before the
    // next line or frame, cleans up, and returns 128 + that number.
    const volatile std::sig_atomic_t* stop = nullptr;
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
