#include "game/shell/Utils.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/ui/UiQueries.h"

namespace game {

void Utils::EmptyAction(int) {}
void Utils::EmptyAction(bool) {}

bool Utils::CanDoWithChance(float percent) {
    engine::World* w = engine::World::Current();
    if (!w) return false;
    // Both ends of [0, 100] can be drawn, so 0 percent still hits on an exact 0.
    const double draw = w->Rng().Value01Closed() * 100.0;
    return draw <= static_cast<double>(percent);
}

bool Utils::IsPointerOverUIObject() {
    engine::World* w = engine::World::Current();
    return w && engine::IsPointerOverUI(*w);
}

engine::Routine Utils::Lerp(float duration, std::function<void(float)> action) {
    engine::World* w = engine::World::Current();
    float elapsed = 0;
    while (w && elapsed < duration) {
        elapsed += static_cast<float>(w->GetTime().step);
        if (action) action(elapsed / duration);
        co_await engine::NextFrame();
    }
}

engine::Routine Utils::Lerp(engine::Vec3 from, engine::Vec3 to, float duration,
                            std::function<void(engine::Vec3)> action, std::function<void()> onComplete) {
    std::function<void(float)> step = [from, to, action](float t) {
        if (action) action(from + (to - from) * engine::Clamp01(t));
    };
    engine::Routine inner = Lerp(duration, std::move(step));
    co_await inner;
    if (onComplete) onComplete();
}

bool Utils::HasNotch() {
    engine::World* w = engine::World::Current();
    if (!w || w->GetPlatform().platform != engine::Platform::IPhone) return false;
    const engine::Screen& s = w->GetScreen();
    return static_cast<float>(s.height) - s.safeArea.height > 0;
}

float Utils::GetNotchSize() { return HasNotch() ? 70.f : 0.f; }

}  // namespace game
