// brambleon: the headless runner, and the window front end (a module loaded
// only when a window or a screenshot is asked for) where it is built.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/process/RunHeap.h"
#include "app/runner/Runner.h"

#ifdef BRAMBLEON_WITH_WINDOW
#include "app/main/WindowModule.h"
#include "window/Module.h"
#endif

#ifndef BRAMBLEON_DEFAULT_CONTENT
// The last resort for the content folder, relative to the working directory: --content comes
// first, then a non-empty BRAMBLEON_CONTENT, then this.
#define BRAMBLEON_DEFAULT_CONTENT "content"
#endif

namespace {

// 0 until a signal arrives, then that signal's number. The runner sees it through options.stop,
// which main points here.
volatile std::sig_atomic_t g_stopSignal = 0;

// Only a store: all a signal handler may safely do. The runner looks at it
// between lines and frames. A second signal gets the default action, so a
// run that is stuck can still be ended.
extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

// Called for play and demo only; WindowCommand ignores SIGPIPE itself and leaves SIGINT and
// SIGTERM as they were.
void CatchSignals() {
    // A closed standard output (`| head`) ends the printing, not the run.
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The reset is per signal: after one SIGINT a second SIGINT ends the process, but a first
    // SIGTERM is still just stored.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Hands back the status it was given, so a caller can print and leave in one statement: 0 on
// standard output for help, 2 on standard error for a wrong call.
int Usage(std::ostream& to, int status) {
    to << "usage: brambleon play [--content DIR] [--data DIR] [--quiet] SCENARIO...\n"
          "       brambleon demo [--content DIR] [--data DIR] [--quiet]\n"
          "       brambleon window [--content DIR] [--data DIR] [--fps N] [--size WxH] [--record FILE] [SCENARIO...]\n"
          "  play   plays scenario files, each in a world of its own, and prints the trace\n"
          "  demo   plays the bundled demo game (the content's demo.scn)\n"
          "  window plays the game in a window (with scenarios: their lines drive it)\n"
          "exit status: 0 every expectation held, 1 one failed, 2 a scenario or content error\n";
    return status;
}

const char* DefaultContent() {
    // A variable that is set but empty counts as not set.
    const char* env = std::getenv("BRAMBLEON_CONTENT");
    return env && *env ? env : BRAMBLEON_DEFAULT_CONTENT;
}

int WindowCommand(int argc, char** argv) {
#ifdef BRAMBLEON_WITH_WINDOW
    window::WindowOptions o;
    o.content = DefaultContent();
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // Moves the loop's own i on, so the value is not read again as an option or a scenario.
        // With `window --fps 60 a.scn`, i goes from 2 to 3 here and the loop continues at 4 with
        // a.scn.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "brambleon: " << a << " needs " << what << "\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--content")
            o.content = value("a folder");
        else if (a == "--data")
            o.data = value("a folder");
        else if (a == "--record")
            o.record = value("a file");
        else if (a == "--fps") {
            std::string v = value("a number of frames per second");
            char* end = nullptr;
            o.fps = std::strtod(v.c_str(), &end);
            // Text left after the number, as in `60x`, is refused through *end. The range is
            // written as a negation so that `nan`, for which both comparisons are false, is
            // refused too; an empty value reads as 0 and falls below 1.
            if (*end || !(o.fps >= 1 && o.fps <= 1000)) {
                std::cerr << "brambleon: --fps takes a number from 1 to 1000, not '" << v << "'\n";
                return 2;
            }
        } else if (a == "--size") {
            std::string v = value("WIDTHxHEIGHT");
            // The count is tested first, so the sizes are compared only when both were read: `800`
            // alone gives 1 and is refused at once.
            if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64 ||
                o.width > 16384 || o.height > 16384) {
                std::cerr << "brambleon: --size takes WIDTHxHEIGHT (64 to 16384 each), not '" << v << "'\n";
                return 2;
            }
        } else if (a.starts_with("--")) {
            std::cerr << "brambleon: unknown option '" << a << "'\n";
            return Usage(std::cerr, 2);
        } else
            o.scenarios.push_back(a);
    }
    std::string why;
    // Loaded only after every option has been accepted, so a mistyped option is reported without
    // loading the module.
    const window::ModuleEntry* module = app::LoadWindowModule(&why);
    if (!module) {
        std::cerr << "brambleon: " << why << "\n";
        return 2;
    }
    // Flushes after each output, so lines show up as they are written even when standard output is
    // a pipe or a file.
    std::cout.setf(std::ios::unitbuf);
    std::signal(SIGPIPE, SIG_IGN);
    return module->runWindow(o);
#else
    (void)argc;
    (void)argv;
    std::cerr << "brambleon: this build has no window: it was configured without " << BRAMBLEON_WINDOW_MISSING
              << " (install them: bash scripts/deps.sh, then configure again)\n";
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(std::cerr, 2);
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") return Usage(std::cout, 0);
    if (command == "window") return WindowCommand(argc, argv);
    if (command != "play" && command != "demo") {
        std::cerr << "brambleon: unknown command '" << command << "'\n";
        return Usage(std::cerr, 2);
    }
    app::ShapeRunHeap();
    app::RunnerOptions options;
    options.content = DefaultContent();
#ifdef BRAMBLEON_WITH_WINDOW
    // The module is loaded at the first screenshot, not here. When that fails, the reason is
    // returned as the result in place of the module's own answer.
    options.screenshot = [](engine::World& world, const std::filesystem::path& file) {
        std::string why;
        const window::ModuleEntry* module = app::LoadWindowModule(&why);
        return module ? module->writeScreenshot(world, file) : why;
    };
#endif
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
    // Done after the loop so that --content counts wherever it stands on the line. The demo takes
    // no scenario of its own; naming one is a usage error.
    if (command == "demo") {
        if (!files.empty()) return Usage(std::cerr, 2);
        files.push_back((options.content / "demo.scn").string());
    }
    // Only play can get here without a file, since demo has just added its own.
    if (files.empty()) return Usage(std::cerr, 2);
    std::cout.setf(std::ios::unitbuf);
    CatchSignals();
    options.stop = &g_stopSignal;
    return app::RunScenarioFiles(options, files, std::cout, std::cerr);
}
