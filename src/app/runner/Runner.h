#pragma once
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
};

// Plays scenario files, each in a world of its own. Returns the exit status:
// 0 every expectation held, 1 one failed, 2 a scenario or content error.
int RunScenarioFiles(const RunnerOptions& options, const std::vector<std::string>& files, std::ostream& out,
                     std::ostream& err);

// The same for a scenario held in memory (tests, the bundled demo).
int RunScenarioText(const RunnerOptions& options, const std::string& text, const std::string& fileName,
                    std::ostream& out, std::ostream& err);

}  // namespace app
