/*
 * Runs the colour fades of interface graphics and answers their pointer hit tests. A fade is a
 * coroutine that writes `fade_` once a frame, and GetDrawColor multiplies that value with the
 * graphic's own colour, its tint and the alpha of the groups above. Hit tests and SortingCanvas
 * share a cache of what lies above the object, which EnsureAbove rebuilds when the hierarchy
 * version has moved on.
 */
#include "engine/ui/Visual.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

namespace {
Color LerpColor(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

void Visual::FadeColorTo(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useAlpha && !useRGB) return;
    // Channels not asked for keep their present fade value: FadeAlphaTo passes white, but with
    // `useRGB` off only its alpha counts.
    Color to = fade_;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha) to.a = target.a;
    // Stopped before the shortcut below, or the old routine's next step would overwrite a value
    // that lands at once.
    StopRoutine(fadeRoutine_);
    fadeRoutine_ = {};
    if (duration <= 0 || to == fade_ || IsDestroyed() || !GetObject().LiveInTree()) {
        fade_ = to;
        return;
    }
    fadeRoutine_ = StartRoutine(FadeRoutine(fade_, to, duration, ignoreTimeScale));
}

void Visual::FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale) {
    FadeColorTo({1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

bool Visual::IsFading() const { return fadeRoutine_ && IsRoutineRunning(fadeRoutine_); }

Routine Visual::FadeRoutine(Color from, Color to, double duration, bool realTime) {
    const Time& time = GetWorld().GetTime();
    const double start = realTime ? time.realSinceStart : time.time;
    for (;;) {
        co_await NextFrame();
        double elapsed = (realTime ? time.realSinceStart : time.time) - start;
        // The same tolerance as timed waits, so both end on the same frame.
        if (elapsed + 1e-9 >= duration) {
            fade_ = to;
            co_return;
        }
        // Worked out from the start values each time, so uneven frames add no drift: alpha 1 to 0
        // over 2 seconds stands at 0.75 after 0.5 seconds.
        fade_ = LerpColor(from, to, static_cast<float>(elapsed / duration));
    }
}

void Visual::SetFadeColor(Color c) {
    StopRoutine(fadeRoutine_);
    fadeRoutine_ = {};
    fade_ = c;
}

// Also ends a running colour fade, whose red, green and blue stay where they had got to.
void Visual::SetFadeAlpha(float a) {
    Color c = fade_;
    c.a = a;
    SetFadeColor(c);
}

Color Visual::GetDrawColor() const {
    float group = FadeGroup::AlphaFor(GetObject());
    return {color_.r * tint_.r * fade_.r, color_.g * tint_.g * fade_.g, color_.b * tint_.b * fade_.b,
            color_.a * tint_.a * fade_.a * group};
}

LayoutRect* Visual::GetLayoutRect() const { return GetObject().Find<LayoutRect>(); }

Canvas* Visual::GetCanvas() const { return GetObject().FindUpward<Canvas>(); }

void Visual::EnsureAbove() const {
    const uint64_t version = GetWorld().Lists().Version();
    if (aboveAt_ == version) return;
    aboveAt_ = version;
    canvasesAbove_.clear();
    sortingCanvas_ = nullptr;
    ownRect_ = GetLayoutRect();
    groupsAbove_ = masksAbove_ = false;
    // With canvas A on top, B below it overriding and C lowest without an override, the walk takes
    // C, replaces it by B, and then keeps B over A.
    for (const Object* o = &GetObject(); o; o = o->Parent()) {
        Canvas* first = nullptr;
        for (auto& c : o->Components()) {
            if (c->IsDestroyed()) continue;
            if (auto* cv = c->As<Canvas>()) {
                canvasesAbove_.push_back(cv);
                if (!first) first = cv;
            }
            groupsAbove_ = groupsAbove_ || c->As<FadeGroup>();
            masksAbove_ = masksAbove_ || c->As<ClipMask>();
        }
        // Walking up: the topmost canvas counts unless one below it overrides;
        // the nearest overriding one below the top wins.
        if (first && (!sortingCanvas_ || !sortingCanvas_->GetOwnDrawOrder())) sortingCanvas_ = first;
    }
}

Canvas* Visual::SortingCanvas() const {
    EnsureAbove();
    return sortingCanvas_;
}

void Visual::SetTakesPointer(bool on) {
    if (takesPointer_ == on) return;
    takesPointer_ = on;
    // Counted so that remembered hit answers are dropped; the early return above spares them when
    // nothing changes.
    GetWorld().Lists().Switched();
}

bool Visual::HitTest(Vec2 screenPos) const {
    bool laidOutOnly = true;
    return HitTest(screenPos, laidOutOnly);
}

bool Visual::HitTest(Vec2 screenPos, bool& laidOutOnly) const {
    if (!takesPointer_ || !Enabled() || !IsLiveAndEnabled()) return false;
    // Drawn only inside a canvas, and not while any canvas above is switched off.
    EnsureAbove();
    if (canvasesAbove_.empty()) return false;
    // Read at each test, because the cache follows the hierarchy version and not the canvases'
    // switches.
    for (const Canvas* c : canvasesAbove_)
        if (!c->Enabled()) return false;
    if (!ownRect_) return false;
    Rect r = ownRect_->GetScreenRect();
    // The masks' rectangles read below are on this one's way up: the same transforms.
    laidOutOnly = laidOutOnly && ownRect_->ScreenRectFollowsLaidOut();
    // A rectangle scaled to nothing is not there to be hit.
    if (!(r.width > 0) || !(r.height > 0) || !r.Contains(screenPos)) return false;
    // The cached flags spare a call for groups or masks when none is above.
    return (!groupsAbove_ || FadeGroup::BlocksPointerFor(GetObject())) &&
           (!masksAbove_ || ClipMask::PassesMasks(GetObject(), screenPos));
}

}  // namespace engine
