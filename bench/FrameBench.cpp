// One frame of a busy scene: components doing a little work and routines
// waiting on timers. Reports ns per update, ns per resume and allocations per
// frame in steady state.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

struct Worker : Component {
    float value = 0;
    float speed = 1.5f;
    static void Describe(TypeBuilder<Worker>&) {}
    void OnFrame() override {
        value += speed * static_cast<float>(GetWorld().GetTime().step);
        if (value > 100) value = 0;
    }
};

struct Waiter : Component {
    float sum = 0;
    static void Describe(TypeBuilder<Waiter>&) {}
    Routine Loop(double period) {
        for (;;) {
            co_await Seconds(period);
            sum += 1;
        }
    }
};

struct Scene {
    World world;
    Scene(int components, int routines, double period) {
        world.Types().Register<Worker>("Worker");
        world.Types().Register<Waiter>("Waiter");
        world.GetTrace().SetEnabled(false);
        for (int i = 0; i < components; ++i) world.CreateObject("w").Attach<Worker>();
        Object& host = world.CreateObject("host");
        for (int i = 0; i < routines; ++i) {
            auto& w = host.Attach<Waiter>();
            w.StartRoutine(w.Loop(period));
        }
        for (int i = 0; i < 120; ++i) world.Step();  // past every start and first wait
    }
};

void Report(benchmark::State& state, uint64_t allocBefore, double perFrameUnits, const char* unitName) {
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - allocBefore) / frames);
    state.counters[unitName] = benchmark::Counter(frames * perFrameUnits, benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
}

void BM_FrameComponentUpdates(benchmark::State& state) {
    Scene s(1000, 0, 0);
    uint64_t before = AllocationCount();
    for (auto _ : state) s.world.Step();
    Report(state, before, 1000, "s/update");
}
BENCHMARK(BM_FrameComponentUpdates);

void BM_FrameRoutineResumes(benchmark::State& state) {
    // A timer wait shorter than a frame: every routine is due every frame.
    Scene s(0, 1000, 0.001);
    uint64_t before = AllocationCount();
    for (auto _ : state) s.world.Step();
    Report(state, before, 1000, "s/resume");
}
BENCHMARK(BM_FrameRoutineResumes);

void BM_FrameBusyScene(benchmark::State& state) {
    // 1,000 components and 1,000 routines on quarter-second timers.
    Scene s(1000, 1000, 0.25);
    uint64_t before = AllocationCount();
    for (auto _ : state) s.world.Step();
    Report(state, before, 1, "s/frame");
}
BENCHMARK(BM_FrameBusyScene);

// One trace line of the kind a steady frame writes, by its parts (1) or put
// together in a string first (0): ns and heap allocations per line, the
// trace's own blocks included. The count is fixed: every line is kept.
void BM_TraceLine(benchmark::State& state) {
    Trace trace;
    const std::string name = "DropSpider0", object = "Drop";
    const bool parts = state.range(0) != 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        if (parts)
            trace.Add("trigger ", name, " on ", object);
        else
            trace.Add("trigger " + name + " on " + object);
    }
    state.counters["allocs/line"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TraceLine)->ArgName("parts")->Arg(1)->Arg(0)->Iterations(200000);

}  // namespace

BENCHMARK_MAIN();
