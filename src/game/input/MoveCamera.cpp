/*
 * Drives the main camera's vertical sway and restarts it when the attached scene camera changes.
 * Two shake effects are registered per world; the camera calls them back, and the sway one finds
 * its settings through a per-world slot that OnCreate fills. The settings live on the component,
 * while the offset and direction live on the camera. OnFrame watches for another attached camera
 * and hands over to a routine that restarts the effect once the view size holds still.
 */
#include "game/input/MoveCamera.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace game {

namespace {
// The effect callbacks receive only a camera, so the current component is kept here, one slot per
// world.
struct SwayOwner {
    engine::Ref<MoveCamera> instance;
};
}  // namespace

void MoveCamera::Describe(engine::TypeBuilder<MoveCamera>& d) {
    d.Field("effect", &MoveCamera::effect)
        .Field("moveSpeed", &MoveCamera::moveSpeed)
        .Field("maxMoveSpeed", &MoveCamera::maxMoveSpeed)
        .Field("amplituda", &MoveCamera::amplituda)
        .Field("pauseSpeed", &MoveCamera::pauseSpeed)
        .Field("mainCamera", &MoveCamera::mainCamera)
        .Field("cachedCamera", &MoveCamera::cachedCamera);
}

MoveCamera* MoveCamera::Instance(engine::World& world) { return world.Shared<SwayOwner>().instance.Get(); }

float MoveCamera::SwayStep(float o, bool& isMoveUp, bool shouldStop, float k, float a, float vmax, float vmin) {
    if (o > a && isMoveUp)
        isMoveUp = false;
    else if (o < -a)
        isMoveUp = true;
    // Speed falls with the distance left to the amplitude. With a = 1, vmax = 0.25 and vmin = 0.1,
    // offset 0 gives 1, cut to 0.25, and offset 0.95 gives 0.05, raised to 0.1. Without that lower
    // bound the steps would shrink towards nothing and the offset would never pass a, which is
    // what turns it round.
    const float s = isMoveUp ? 1.0f : -1.0f;
    float v = s * (a - std::fabs(o));
    const float sign = v < 0 ? -1.0f : 1.0f;
    if (std::fabs(v) > vmax)
        v = sign * vmax;
    else if (std::fabs(v) <= vmin)
        v = sign * vmin;
    // Past the amplitude the step leads back inside: a = 1 and o = 1.2 give v = -0.21, so k = 1
    // lands on 0.99, and a smaller k takes several calls.
    if (o > a)
        v = -(o - a + 0.01f);
    else if (o < -a)
        v = -(o + a - 0.01f);
    o += v * k;
    // The steps rarely hit zero exactly, so a stopping sway snaps to it once within 0.02.
    if (shouldStop && std::fabs(o) < 0.02f) o = 0;
    return o;
}

void MoveCamera::RegisterEffects(engine::World& world) {
    adventure::MainCamera::RegisterShakeEffect(
        world, static_cast<int>(GameShake::UpDownSlowly), [](adventure::MainCamera& cam, float k) {
            const MoveCamera* sway = Instance(cam.GetWorld());
            if (!sway) {
                cam.SetShakeDisplacement({});
                return;
            }
            // An amplitude of zero or less swaps the sway for the framework's own shake.
            if (sway->amplituda <= 0) {
                cam.ApplyBuiltInShake(static_cast<int>(adventure::ShakeEffect::TranslateAndRotate), k);
                return;
            }
            cam.moveCameraOffset = SwayStep(cam.moveCameraOffset, cam.isMoveUp, cam.shouldStopShaking, k,
                                            sway->amplituda, sway->maxMoveSpeed, sway->pauseSpeed);
            cam.SetShakeDisplacement({0, cam.moveCameraOffset, 0});
        });
    adventure::MainCamera::RegisterShakeEffect(
        world, static_cast<int>(GameShake::UpDownShake), [](adventure::MainCamera& cam, float k) {
            const engine::Vec3 p = cam.RandomInUnitBall();
            cam.SetShakeDisplacement({0, p.y * k * 0.5f, 0});
        });
}

void MoveCamera::OnCreate() {
    // A later component replaces an earlier one, and its settings then drive the sway.
    GetWorld().Shared<SwayOwner>().instance = this;
    mainCamera = GetObject().Find<adventure::MainCamera>();
    MoveCameraWithEffect();
}

void MoveCamera::MoveCameraWithEffect() {
    adventure::MainCamera* cam = mainCamera.Get();
    if (!cam) return;
    cam->StopShaking();
    cam->Shake(moveSpeed / 100.0f, 100000.0f, static_cast<int>(effect));
    // Recorded here so that OnFrame doesn't take the camera just started on for a change.
    cachedCamera = cam->AttachedCamera();
}

void MoveCamera::OnFrame() {
    adventure::MainCamera* cam = mainCamera.Get();
    if (!cam || cam->AttachedCamera() == cachedCamera.Get()) return;
    // A second change during the wait drops the first routine, so only the latest one restarts the
    // effect.
    if (change_) StopRoutine(change_);
    change_ = StartRoutine(CameraChanged());
    cachedCamera = cam->AttachedCamera();
    const engine::Camera* now = cachedCamera.Get();
    GetWorld().GetTrace().Add("camera attached " + (now ? now->GetObject().Name() : std::string("none")));
}

engine::Routine MoveCamera::CameraChanged() {
    adventure::MainCamera* cam = mainCamera.Get();
    if (!cam) co_return;
    cam->StopShaking();
    auto ownSize = [this]() -> float {
        adventure::MainCamera* c = mainCamera.Get();
        engine::Camera* own = c ? c->OwnCamera() : nullptr;
        return own ? own->viewSize : 0.0f;
    };
    // Settled means two equal readings in a row: 5, 5.4, 5.4 ends the loop at the third. A missing
    // camera reads as 0, so its absence can't keep the loop running.
    float last = ownSize();
    co_await engine::Seconds(0.2f);
    for (;;) {
        const float now = ownSize();
        if (now == last) break;
        last = now;
        co_await engine::NextFrame();
    }
    GetLog().Debug("CameraChanged");
    MoveCameraWithEffect();
}

}  // namespace game
