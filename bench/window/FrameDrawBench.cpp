// Milliseconds per drawn frame of each demo scene at 1920x1080: the engine's
// draw list and the front end drawing it, with the software renderer to a
// surface, and with an accelerated window renderer where the machine has one.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "app/runner/Runner.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "window/FrameDrawer.h"

namespace {

const char* const kScenes[] = {"Startup", "Loader", "MainMenu", "Prologue", "IntroVideo", "1_LOCATION", "2_LOCATION",
                               "4_LOCATION", "6_LOCATION"};

// Plays into the scene, then draws its frame over and over.
void DrawScene(benchmark::State& state, const char* scene, bool accelerated) {
    SDL_Window* win = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    if (accelerated) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
            !(win = SDL_CreateWindow("bench", 0, 0, 1920, 1080, SDL_WINDOW_HIDDEN)) ||
            !(renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED))) {
            if (win) SDL_DestroyWindow(win);
            state.SkipWithError("no accelerated renderer on this machine");
            return;
        }
    } else {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    app::RunnerOptions o;
    o.content = BRAMBLEON_CONTENT_DIR;
    o.quiet = true;
    o.screenshot = [&](engine::World& w, const std::filesystem::path&) {
        window::FrameDrawer drawer(w.ContentDir());
        for (auto _ : state) {
            drawer.Draw(renderer, engine::BuildDrawList(w));
            SDL_RenderPresent(renderer);
        }
        return std::string();
    };
    std::ostringstream out, err;
    std::string text = std::string("pref IntroWasShowed int 1\nload ") + scene + "\nframes 5\nscreenshot x.png\n";
    if (app::RunScenarioText(o, text, "bench.scn", out, err) != 0) state.SkipWithError(err.str().c_str());
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (win) SDL_DestroyWindow(win);
}

const bool kRegistered = [] {
    for (const char* s : kScenes) {
        benchmark::RegisterBenchmark((std::string("software/") + s).c_str(), DrawScene, s, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("accelerated/") + s).c_str(), DrawScene, s, true)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
