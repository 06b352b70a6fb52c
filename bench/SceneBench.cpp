// Real frames of the bundled game: one steady frame of each demo scene with
// the panels that outlive their scenes, and the whole demo from launch to its
// end. Reports ns and heap allocations per frame, and the demo's speed as a
// multiple of real time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "adventure/Content.h"
#include "adventure/Framework.h"
#include "adventure/Register.h"
#include "app/Game.h"
#include "app/runner/Runner.h"
#include "engine/core/JsonReader.h"
#include "engine/core/World.h"
#include "game/Register.h"
#include "engine/ui/LayoutRect.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = BRAMBLEON_CONTENT_DIR;

// Where data folders go: in memory where the machine has it. The preference
// and save files are synced to disk as they are written, and a busy disk would
// otherwise be all the whole-run figures measure.
fs::path DataBase() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// A fresh data folder, removed afterwards.
class DataFolder {
public:
    explicit DataFolder(const fs::path& under = DataBase()) {
        std::string pattern = (under / "brambleon-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// One game, driven the way a scenario drives it.
class Game {
public:
    Game() {
        engine::WorldSettings s;
        s.dataDir = data_.Path();
        world_ = app::CreateGameWorld(s, {}, kContent);
    }
    engine::World& W() { return *world_; }
    void Run(double seconds) { world_->Run(seconds); }
    void Until(const std::string& scene) {
        for (int i = 0; i < 6000 && world_->ActiveSceneName() != scene; ++i) world_->Step();
        if (world_->ActiveSceneName() != scene) throw std::runtime_error("scene " + scene + " never came");
    }
    void PointerAt(engine::Vec2 p) { world_->GetInput().QueuePointerMove(p); }
    void Click(engine::Vec2 p) {
        auto& in = world_->GetInput();
        in.QueuePointerMove(p);
        in.QueuePointerButton(0, true);
        in.QueuePointerLater(0, false);
    }
    void Tap(const std::string& name) {
        engine::Object* o = world_->FindObject(name, false);
        auto r = o ? engine::LayoutRect::ScreenRectOf(*o) : std::nullopt;
        if (!r) throw std::runtime_error("nothing to tap: " + name);
        Click(r->Center());
    }
    void Expect(const std::string& name, bool active) {
        engine::Object* o = world_->FindObject(name, true);
        if (!o || o->LiveInTree() != active)
            throw std::runtime_error(name + (active ? " is not active" : " is not inactive"));
    }

private:
    DataFolder data_;
    std::unique_ptr<engine::World> world_;
};

// Steps the prepared game once per iteration, with the trace on (argument 1)
// or off (0). The iteration count is fixed, so that the scene stays in the
// state it was brought to (a video has an end).
void Frames(benchmark::State& state, Game& g) {
    g.W().GetTrace().SetEnabled(state.range(0) != 0);
    g.W().Step();  // one frame outside the count, after the set-up's input
    const uint64_t before = AllocationCount();
    for (auto _ : state) g.W().Step();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) / frames);
}

void Location(Game& g, const std::string& scene) {
    g.W().Prefs().SetInt("IntroWasShowed", 1);
    app::StartGameIn(g.W(), scene);
    g.Until(scene);
    g.Run(5);
}

void BM_SceneMainMenuPanelOpen(benchmark::State& state) {
    Game g;
    app::LaunchGame(g.W());
    g.Until("MainMenu");
    g.Run(14);  // past the logos: the menu panel opens as the start screen
    g.Expect("pausePanel", true);
    g.PointerAt({960, 540});
    Frames(state, g);
}
BENCHMARK(BM_SceneMainMenuPanelOpen)->ArgName("trace")->Arg(1)->Arg(0)->Iterations(3000);

void BM_SceneIntroVideo(benchmark::State& state) {
    Game g;
    app::StartGameIn(g.W(), "IntroVideo");
    g.Until("IntroVideo");
    g.Run(1);
    g.PointerAt({960, 540});
    Frames(state, g);
    // Still in the video: the count stays within it.
    if (g.W().ActiveSceneName() != "IntroVideo") state.SkipWithError("the video ended within the count");
}
BENCHMARK(BM_SceneIntroVideo)->ArgName("trace")->Arg(1)->Arg(0)->Iterations(300);

void BM_SceneLocation1(benchmark::State& state) {
    Game g;
    Location(g, "1_LOCATION");
    g.PointerAt({1200, 300});  // over the leaf
    Frames(state, g);
}
BENCHMARK(BM_SceneLocation1)->ArgName("trace")->Arg(1)->Arg(0)->Iterations(3000);

void BM_SceneLocation2(benchmark::State& state) {
    Game g;
    Location(g, "2_LOCATION");
    g.PointerAt({960, 540});
    Frames(state, g);
}
BENCHMARK(BM_SceneLocation2)->ArgName("trace")->Arg(1)->Arg(0)->Iterations(3000);

void BM_SceneLocation1GoalsOpen(benchmark::State& state) {
    Game g;
    g.W().Prefs().SetInt("IntroWasShowed", 1);
    g.W().Prefs().SetInt("HasActiveGoal", 1);
    app::StartGameIn(g.W(), "1_LOCATION");
    g.Until("1_LOCATION");
    g.W().Step();
    // The first location's opening is over, so the list may open.
    auto& fw = adventure::Framework::Of(g.W());
    fw.SetGlobal(41, true);
    fw.SetGlobal(21, true);
    fw.SetGlobal(34, true);
    fw.SetLocal(8, true);
    g.Run(0.5);
    g.Tap("showGoalsButton");
    g.Run(5);
    g.Expect("content", true);
    Frames(state, g);
}
BENCHMARK(BM_SceneLocation1GoalsOpen)->ArgName("trace")->Arg(1)->Arg(0)->Iterations(3000);

// The third location with the ant in play, past the tutorial that opens it
// the first time.
void BM_SceneLocation3(benchmark::State& state) {
    Game g;
    g.W().Prefs().SetInt("TutorialWasShowed", 1);
    Location(g, "3_LOCATION");
    g.PointerAt({960, 540});
    Frames(state, g);
}
BENCHMARK(BM_SceneLocation3)->ArgName("trace")->Arg(1)->Arg(0)->Iterations(3000);

// The fifth location: no ant there, the cameras and the touch controls.
void BM_SceneLocation5(benchmark::State& state) {
    Game g;
    g.W().Prefs().SetInt("TutorialWasShowed", 1);
    Location(g, "5_LOCATION");
    g.PointerAt({960, 540});
    Frames(state, g);
}
BENCHMARK(BM_SceneLocation5)->ArgName("trace")->Arg(1)->Arg(0)->Iterations(3000);

// The closing credits while they climb: they start two seconds in and roll
// for fifty, longer than the count.
void BM_SceneTitlesRolling(benchmark::State& state) {
    Game g;
    g.W().Prefs().SetInt("IntroWasShowed", 1);
    app::StartGameIn(g.W(), "Titles");
    g.Until("Titles");
    g.Run(3);
    g.PointerAt({960, 540});
    Frames(state, g);
    if (g.W().ActiveSceneName() != "Titles") state.SkipWithError("the titles ended within the count");
}
BENCHMARK(BM_SceneTitlesRolling)->ArgName("trace")->Arg(1)->Arg(0)->Iterations(2000);

// What the demo's run pays before its first frame: the world with every layer
// and the content read and checked.
void BM_GameWorldCreation(benchmark::State& state) {
    for (auto _ : state) Game g;
}
BENCHMARK(BM_GameWorldCreation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The world's start alone: the content folder read and every scene checked,
// in a world with the game's kinds registered (made outside the count).
void BM_WorldContentLoad(benchmark::State& state) {
    DataFolder data;
    engine::WorldSettings s;
    s.dataDir = data.Path();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>(s);
        adventure::RegisterAdventure(*world);
        game::RegisterGame(*world);
        state.ResumeTiming();
        world->LoadContent(kContent);
        adventure::CheckContent(*world);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorldContentLoad)->Unit(benchmark::kMicrosecond);

// Every JSON text of the content, in memory, read by nlohmann's parser
// (argument 0) and by ours (1).
void BM_ContentJsonRead(benchmark::State& state) {
    std::vector<std::string> texts;
    size_t bytes = 0;
    for (const char* sub : {"assets", "scenes"})
        for (const auto& e : fs::directory_iterator(kContent / sub))
            if (e.path().extension() == ".json") {
                std::ifstream in(e.path(), std::ios::binary);
                texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                bytes += texts.back().size();
            }
    const bool ours = state.range(0) != 0;
    for (auto _ : state)
        for (const auto& t : texts) {
            nlohmann::json j = ours ? engine::ReadJson(t) : nlohmann::json::parse(t);
            benchmark::DoNotOptimize(j);
        }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_ContentJsonRead)->ArgName("ours")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::string ReadFile(const fs::path& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game time of a run: the stamp of the last trace line, which the world's
// teardown writes at the final frame.
double GameSecondsOf(const std::string& trace) {
    if (trace.size() < 2) throw std::runtime_error("the demo printed no trace");
    const size_t lineEnd = trace.back() == '\n' ? trace.size() - 1 : trace.size();
    const size_t lineStart = trace.rfind('\n', lineEnd - 1);
    const size_t open = lineStart == std::string::npos ? 0 : lineStart + 1;
    if (trace[open] != '[') throw std::runtime_error("the demo's last line has no stamp");
    return std::stod(trace.substr(open + 1));
}

// The whole demo as `brambleon demo --quiet` plays it, from the world's
// creation to its end, each run in a fresh data folder (see DataBase).
void BM_DemoRealTimeRatio(benchmark::State& state) {
    const std::string text = ReadFile(kContent / "demo.scn");
    const std::string file = (kContent / "demo.scn").string();
    app::RunnerOptions opt;
    opt.content = kContent;
    double gameSeconds = 0;
    {
        DataFolder data;
        opt.data = data.Path();
        std::ostringstream out, err;
        if (app::RunScenarioText(opt, text, file, out, err) != 0) throw std::runtime_error(err.str());
        gameSeconds = GameSecondsOf(out.str());
    }
    opt.quiet = true;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DataFolder data;
        opt.data = data.Path();
        std::ostringstream out, err;
        if (app::RunScenarioText(opt, text, file, out, err) != 0) state.SkipWithError("the demo failed");
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["game s"] = gameSeconds;
    state.counters["x real time"] = gameSeconds * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_DemoRealTimeRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

// The runner as a process with these arguments, its standard output into
// `out` (a file, or /dev/null); the exit status, or -1 when it could not be started.
int SpawnRunner(std::vector<std::string> args, const char* out) {
    args.insert(args.begin(), BRAMBLEON_RUNNER_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `brambleon demo` as a process.
int SpawnDemo(bool quiet, const char* out) {
    std::vector<std::string> args = {"demo", "--content", kContent.string()};
    if (quiet) args.push_back("--quiet");
    return SpawnRunner(std::move(args), out);
}

// What every run pays before its first line and after its last: the runner
// started (loaded, linked, its static set-up), its usage printed, its exit.
void BM_RunnerStartProcess(benchmark::State& state) {
    for (auto _ : state)
        if (SpawnRunner({"--help"}, "/dev/null") != 0) state.SkipWithError("brambleon --help failed");
}
BENCHMARK(BM_RunnerStartProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same demo from the launch of the process to its end, as a player's
// `brambleon demo --quiet` runs it: loading, world start, every frame, teardown.
void BM_DemoProcessRealTimeRatio(benchmark::State& state) {
    double gameSeconds = 0;
    {
        DataFolder scratch;
        const fs::path trace = scratch.Path() / "demo.txt";
        if (SpawnDemo(false, trace.c_str()) != 0) throw std::runtime_error("brambleon demo failed");
        gameSeconds = GameSecondsOf(ReadFile(trace));
    }
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (SpawnDemo(true, "/dev/null") != 0) state.SkipWithError("brambleon demo --quiet failed");
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["game s"] = gameSeconds;
    state.counters["x real time"] = gameSeconds * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_DemoProcessRealTimeRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
