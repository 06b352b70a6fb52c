#include "game/scene/ActiveZone.h"

#include "adventure/Hotspot.h"
#include "engine/core/World.h"
#include "engine/media/SpriteRenderer.h"
#include "game/shell/PlayerSettings.h"

namespace game {

void ActiveZone::Describe(engine::TypeBuilder<ActiveZone>& d) {
    // No editor fields: everything is found on the zone's own object. The
    // working values are described so that scenarios can read them.
    d.Field("spriteRenderer", &ActiveZone::spriteRenderer)
        .Field("hotspot", &ActiveZone::hotspot)
        .Field("cachedScale", &ActiveZone::cachedScale)
        .Field("clickDuration", &ActiveZone::clickDuration)
        .Field("timeToShowActiveZone", &ActiveZone::timeToShowActiveZone)
        .Field("isProcessing", &ActiveZone::isProcessing)
        .Handler("ScaleAnimation", &ActiveZone::StartScaleAnimation);
}

bool ActiveZone::ActiveZoneEnabled(engine::World& world) { return GetFlag(world, EnabledKey, true); }
void ActiveZone::SetActiveZoneEnabled(engine::World& world, bool on) { SetFlag(world, EnabledKey, on); }

void ActiveZone::OnCreate() {
    spriteRenderer = GetObject().Find<engine::SpriteRenderer>();
    SetAlpha(0);
    for (engine::Object* o = &GetObject(); o; o = o->Parent())
        if (auto* h = o->Find<adventure::Hotspot>()) {
            hotspot = h;
            break;
        }
}

void ActiveZone::OnStart() { cachedScale = GetObject().transform.Scale(); }

float ActiveZone::Alpha() const {
    const engine::SpriteRenderer* r = spriteRenderer.Get();
    return r ? r->materialColor.a : 0.f;
}

void ActiveZone::SetAlpha(float a) {
    if (engine::SpriteRenderer* r = spriteRenderer.Get()) r->materialColor = engine::Color{1, 1, 1, a};
}

void ActiveZone::OnFrame() {
    engine::World& w = GetWorld();
    if (w.GetInput().PointerHeld(0)) {
        if (clickDuration < timeToShowActiveZone) clickDuration += w.GetTime().step;
    } else {
        clickDuration = 0;
    }
    // A rounding error of summed frame steps must not cost a frame.
    if (clickDuration + 1e-9 < timeToShowActiveZone || isProcessing || !ActiveZoneEnabled(w)) return;
    const adventure::Hotspot* h = hotspot.Get();
    if (h && !h->IsOn()) return;
    StartRoutine(Flash());
}

engine::Routine ActiveZone::Flash() {
    isProcessing = true;
    GetObject().transform.SetScale(cachedScale);
    GetWorld().GetTrace().Add("active zone flashes " + GetObject().Name());
    co_await FadeTo(1, HalfFlash);
    co_await FadeTo(0, HalfFlash);
    isProcessing = false;
}

engine::Routine ActiveZone::FadeTo(float aValue, double aTime) {
    const float alpha0 = Alpha();
    double t = 0;
    SetAlpha(alpha0);
    co_await engine::NextFrame();
    for (;;) {
        t += aTime > 0 ? GetWorld().GetTime().step / aTime : 1.0;
        if (t >= 1 - 1e-9) {
            SetAlpha(aValue);
            co_return;
        }
        SetAlpha(alpha0 + (aValue - alpha0) * static_cast<float>(t));
        co_await engine::NextFrame();
    }
}

void ActiveZone::StartScaleAnimation() { StartRoutine(ScaleAnimation()); }

engine::Routine ActiveZone::ScaleAnimation() {
    // A zone with no positive size on an axis has nothing to pulse: it would
    // meet neither condition and spin without waiting.
    if (cachedScale.x <= 0 || cachedScale.y <= 0) co_return;
    for (;;) {
        bool moved = false;
        while (GetObject().transform.Scale().x > 0.8f * cachedScale.x &&
               GetObject().transform.Scale().y > 0.8f * cachedScale.y) {
            const engine::Vec3 s = GetObject().transform.Scale();
            const float d = 0.05f * static_cast<float>(GetWorld().GetTime().step);
            GetObject().transform.SetScale({s.x - d, s.y - d, s.z - d});
            moved = true;
            co_await engine::NextFrame();
        }
        while (GetObject().transform.Scale().x < cachedScale.x && GetObject().transform.Scale().y < cachedScale.y) {
            const engine::Vec3 g = GetObject().transform.Scale();
            const float d = 0.05f * static_cast<float>(GetWorld().GetTime().step);
            GetObject().transform.SetScale({g.x + d, g.y + d, g.z + d});
            moved = true;
            co_await engine::NextFrame();
        }
        // Grown back, it shrinks again in the same frame. A scale pushed out
        // of both ranges by someone else (one axis above its start, the other
        // far below) takes neither step: wait for it rather than spin.
        if (!moved) co_await engine::NextFrame();
    }
}

}  // namespace game
