/*
 * Eases a layout element from its offset at creation to the target, and its scale from 2 to 1:
 * enabling resets both, then each frame closes a share of the remaining gap.
 */
#include "game/shell/PauseMenuAnimatedItem.h"

#include "engine/core/World.h"
#include "engine/ui/LayoutRect.h"

namespace game {

void PauseMenuAnimatedItem::Describe(engine::TypeBuilder<PauseMenuAnimatedItem>& d) {
    d.Field("targetAnchoredPosition", &PauseMenuAnimatedItem::targetAnchoredPosition);
}

void PauseMenuAnimatedItem::OnCreate() {
    rect_ = Find<engine::LayoutRect>();
    if (auto* r = rect_.Get()) startAnchoredPosition = r->GetAnchorOffset();
}

void PauseMenuAnimatedItem::OnEnable() {
    if (auto* r = rect_.Get()) r->SetAnchorOffset(startAnchoredPosition);
    GetObject().transform.SetScale({2, 2, 2});
}

void PauseMenuAnimatedItem::OnFrame() {
    const float dt = static_cast<float>(GetWorld().GetTime().step);
    if (auto* r = rect_.Get()) {
        // A step of 0.02 s closes 0.14 of the gap; from 1/7 s upward the share is clamped to 1, so
        // a long frame cannot overshoot.
        const float t = engine::Clamp01(dt * 7);
        const engine::Vec2 p = r->GetAnchorOffset();
        r->SetAnchorOffset(p + (targetAnchoredPosition - p) * t);
    }
    const float s = engine::Clamp01(dt * 5);
    const engine::Vec3 scale = GetObject().transform.Scale();
    GetObject().transform.SetScale(scale + (engine::Vec3{1, 1, 1} - scale) * s);
}

}  // namespace game
