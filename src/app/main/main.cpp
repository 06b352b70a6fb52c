// brambleon: the headless runner.
#include <signal.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/runner/Runner.h"

#ifndef BRAMBLEON_DEFAULT_CONTENT
#define BRAMBLEON_DEFAULT_CONTENT "content"
#endif

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

// Only a store: all a signal handler may safely do. The runner looks at it
// between lines and frames. A second signal gets the default action, so a
// run that is stuck can still be ended.
extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

void CatchSignals() {
    // A closed standard output (`| head`) ends the printing, not the run.
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int Usage(std::ostream& to, int status) {
    to << "usage: brambleon play [--content DIR] [--data DIR] [--quiet] SCENARIO...\n"
          "       brambleon demo [--content DIR] [--data DIR] [--quiet]\n"
          "  play   plays scenario files, each in a world of its own, and prints the trace\n"
          "  demo   plays the bundled demo game (the content's demo.scn)\n"
          "exit status: 0 every expectation held, 1 one failed, 2 a scenario or content error\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(std::cerr, 2);
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") return Usage(std::cout, 0);
    if (command != "play" && command != "demo") {
        std::cerr << "brambleon: unknown command '" << command << "'\n";
        return Usage(std::cerr, 2);
    }
    app::RunnerOptions options;
    const char* env = std::getenv("BRAMBLEON_CONTENT");
    options.content = env && *env ? env : BRAMBLEON_DEFAULT_CONTENT;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* flag) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "brambleon: " << flag << " needs a folder\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--content")
            options.content = value("--content");
        else if (a == "--data")
            options.data = value("--data");
        else if (a == "--quiet")
            options.quiet = true;
        else if (a.starts_with("--")) {
            std::cerr << "brambleon: unknown option '" << a << "'\n";
            return Usage(std::cerr, 2);
        } else
            files.push_back(a);
    }
    if (command == "demo") {
        if (!files.empty()) return Usage(std::cerr, 2);
        files.push_back((options.content / "demo.scn").string());
    }
    if (files.empty()) return Usage(std::cerr, 2);
    std::cout.setf(std::ios::unitbuf);
    CatchSignals();
    options.stop = &g_stopSignal;
    return app::RunScenarioFiles(options, files, std::cout, std::cerr);
}
