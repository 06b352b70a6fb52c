/*
 * Holds small stateless helpers for chance, pointer, notch and timed interpolation. Both public
 * Lerp forms hand over to private routines, and the vector form runs on top of the scalar one.
 */
#include "game/shell/Utils.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/ui/UiQueries.h"

namespace game {

void Utils::EmptyAction(int) {}
void Utils::EmptyAction(bool) {}

bool Utils::CanDoWithChance(engine::World& world, float percent) {
    // Both ends of [0, 100] can be drawn, so 0 percent still hits on an exact 0.
    const double draw = world.Rng().Value01Closed() * 100.0;
    // A percent of 100 or more always passes and a negative one never does.
    return draw <= static_cast<double>(percent);
}

bool Utils::IsPointerOverUIObject(engine::World& world) { return engine::IsPointerOverUI(world); }

engine::Routine Utils::Lerp(engine::World& world, float duration, std::function<void(float)> action) {
    return LerpSteps(&world, duration, std::move(action));
}

engine::Routine Utils::Lerp(engine::World& world, engine::Vec3 from, engine::Vec3 to, float duration,
                            std::function<void(engine::Vec3)> action, std::function<void()> onComplete) {
    return LerpVector(&world, from, to, duration, std::move(action), std::move(onComplete));
}

// The world is not owned and must outlive the routine.
engine::Routine Utils::LerpSteps(engine::World* world, float duration, std::function<void(float)> action) {
    float elapsed = 0;
    // With a duration of 1 and steps of 0.4, action gets 0.4, 0.8 and 1.2. A duration of 0 or less
    // skips the loop, so action is never called and nothing is divided by zero.
    while (elapsed < duration) {
        elapsed += static_cast<float>(world->GetTime().step);
        if (action) action(elapsed / duration);
        co_await engine::NextFrame();
    }
}

engine::Routine Utils::LerpVector(engine::World* world, engine::Vec3 from, engine::Vec3 to, float duration,
                                  std::function<void(engine::Vec3)> action, std::function<void()> onComplete) {
    std::function<void(float)> step = [from, to, action](float t) {
        if (action) action(from + (to - from) * engine::Clamp01(t));
    };
    engine::Routine inner = LerpSteps(world, duration, std::move(step));
    // Waits for the scalar routine to end, so onComplete follows the last action call; with a zero
    // duration it is the only call made.
    co_await inner;
    if (onComplete) onComplete();
}

bool Utils::HasNotch(engine::World& world) {
    if (world.GetPlatform().platform != engine::Platform::IPhone) return false;
    const engine::Screen& s = world.GetScreen();
    // A screen 2000 high with a safe area 1900 high leaves 100, which counts as a notch.
    return static_cast<float>(s.height) - s.safeArea.height > 0;
}

float Utils::GetNotchSize(engine::World& world) { return HasNotch(world) ? 70.f : 0.f; }

}  // namespace game
