#include "app/runner/Runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/runner/ScenarioRun.h"
#include "app/scenario/Scenario.h"
#include "engine/core/TypeRegistry.h"

namespace app {

namespace {

int Worst(int a, int b) { return std::max(a, b); }

}  // namespace

int RunScenarioText(const RunnerOptions& options, const std::string& text, const std::string& fileName,
                    std::ostream& out, std::ostream& err) {
    Scenario sc;
    try {
        sc = ParseScenario(text, fileName);
    } catch (const ScenarioError& e) {
        err << e.what() << "\n";
        return 2;
    }
    try {
        return ScenarioRun(sc, options, out, err).Run();
    } catch (const engine::ContentError& e) {
        err << fileName << ": content error: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << fileName << ": " << e.what() << "\n";
        return 2;
    }
}

int RunScenarioFiles(const RunnerOptions& options, const std::vector<std::string>& files, std::ostream& out,
                     std::ostream& err) {
    int status = 0;
    for (const auto& f : files) {
        if (options.stop && *options.stop) return 128 + *options.stop;
        // A folder opens as a stream that reads nothing, which would pass as
        // an empty scenario.
        std::error_code ec;
        if (std::filesystem::is_directory(f, ec)) {
            err << f << ": is a folder, not a scenario file\n";
            status = Worst(status, 2);
            continue;
        }
        std::ifstream in(f);
        if (!in) {
            err << f << ": cannot be read\n";
            status = Worst(status, 2);
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        int one = RunScenarioText(options, text.str(), f, out, err);
        if (one > 128) return one;  // stopped by a signal: the files after it are not played
        status = Worst(status, one);
    }
    return status;
}

}  // namespace app
