#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class World;
}

namespace game {

// Small helpers every subsystem leans on. No state: what they need comes from
// the world they are given (its random source, pointer, platform and screen).
class Utils {
public:
    // Do-nothing listeners, so callback fields can be invoked without a test.
    static void EmptyAction(int arg);
    static void EmptyAction(bool arg);

    // True when a number drawn uniformly from [0, 100] is at most `percent`.
    static bool CanDoWithChance(engine::World& world, float percent);

    // Whether the pointer lies over an interface element that takes pointer hits.
    static bool IsPointerOverUIObject(engine::World& world);

    // Calls `action` once per frame with the elapsed fraction, from the first
    // frame on; the last value may overshoot 1 by up to one frame step. Start
    // it on one of the caller's own components; `world` steps it.
    static engine::Routine Lerp(engine::World& world, float duration, std::function<void(float)> action);
    // The same over a vector, `t` clamped so the last call passes `to`
    // exactly; then `onComplete` when one is given.
    static engine::Routine Lerp(engine::World& world, engine::Vec3 from, engine::Vec3 to, float duration,
                                std::function<void(engine::Vec3)> action, std::function<void()> onComplete);

    // iPhone-class devices whose safe area is shorter than the screen.
    static bool HasNotch(engine::World& world);
    static float GetNotchSize(engine::World& world);  // 70 with a notch, else 0

private:
    // The routines themselves take the world by pointer: routine arguments go
    // by value.
    static engine::Routine LerpSteps(engine::World* world, float duration, std::function<void(float)> action);
    static engine::Routine LerpVector(engine::World* world, engine::Vec3 from, engine::Vec3 to, float duration,
                                      std::function<void(engine::Vec3)> action, std::function<void()> onComplete);
};

}  // namespace game
