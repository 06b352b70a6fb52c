/*
 * Works out the colour an element is drawn with and whether the pointer hits it. The drawn colour
 * is the product of three colours, and the fade colour among them is moved over time by a
 * coroutine. At most one fade is tracked: starting another or setting the fade colour stops the
 * running one first.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Color LerpColor(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useAlpha && !useRGB) return;
    // Starts from the present fade colour, so unselected channels keep their value and a fade
    // begun in the middle of another goes on from what is shown.
    Color to = fade_;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha) to.a = target.a;
    StopRoutine(fadeRoutine_);
    fadeRoutine_ = {};
    // With no time to take, nothing to change or no active object to run a routine on, the target
    // is set at once.
    if (duration <= 0 || to == fade_ || IsDestroyed() || !GetObject().ActiveInHierarchy()) {
        fade_ = to;
        return;
    }
    fadeRoutine_ = StartRoutine(FadeRoutine(fade_, to, duration, ignoreTimeScale));
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor({1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

bool Graphic::IsFading() const { return fadeRoutine_ && IsRoutineRunning(fadeRoutine_); }

Routine Graphic::FadeRoutine(Color from, Color to, double duration, bool realTime) {
    const Time& time = GetWorld().GetTime();
    const double start = realTime ? time.realtimeSinceStartup : time.time;
    for (;;) {
        // Waits before the first step, so the colour starts to change one frame after the call.
        // Fading alpha from 1 to 0 over 2 seconds gives 0.75 after 0.5 seconds.
        co_await NextFrame();
        double elapsed = (realTime ? time.realtimeSinceStartup : time.time) - start;
        // The same tolerance as timed waits, so both end on the same frame.
        if (elapsed + 1e-9 >= duration) {
            fade_ = to;
            co_return;
        }
        fade_ = LerpColor(from, to, static_cast<float>(elapsed / duration));
    }
}

void Graphic::SetFadeColor(Color c) {
    // A fade left running would overwrite this colour on its next frame.
    StopRoutine(fadeRoutine_);
    fadeRoutine_ = {};
    fade_ = c;
}

void Graphic::SetFadeAlpha(float a) {
    Color c = fade_;
    c.a = a;
    SetFadeColor(c);
}

Color Graphic::GetDrawColor() const {
    // Groups affect alpha only: alphas of 1, 0.5 and 0.5 under a group of 0.5 draw at 0.125.
    float group = CanvasGroup::AlphaFor(GetObject());
    return {color_.r * tint_.r * fade_.r, color_.g * tint_.g * fade_.g, color_.b * tint_.b * fade_.b,
            color_.a * tint_.a * fade_.a * group};
}

RectTransform* Graphic::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const { return GetObject().GetComponentInParent<Canvas>(); }

bool Graphic::HitTest(Vec2 screenPos) const {
    if (!raycastTarget_ || !IsActiveAndEnabled()) return false;
    // Drawn only inside a canvas, and not while any canvas above is switched off.
    bool inCanvas = false;
    // The walk goes on past the nearest canvas up to the root, because one disabled canvas
    // anywhere above is enough to refuse the hit.
    for (const Object* o = &GetObject(); o; o = o->Parent())
        for (auto* c : o->GetComponents<Canvas>()) {
            if (!c->Enabled()) return false;
            inCanvas = true;
        }
    if (!inCanvas) return false;
    auto* rt = GetRectTransform();
    if (!rt) return false;
    Rect r = rt->GetScreenRect();
    // A rectangle scaled to nothing is not there to be hit.
    if (!(r.width > 0) || !(r.height > 0) || !r.Contains(screenPos)) return false;
    return CanvasGroup::BlocksRaycastsFor(GetObject()) && RectMask::PassesMasks(GetObject(), screenPos);
}

}  // namespace engine
