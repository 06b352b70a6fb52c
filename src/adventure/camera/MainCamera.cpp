#include "adventure/camera/MainCamera.h"

#include <map>

#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"

namespace adventure {

using engine::Vec3;

namespace {
// The game's shake effects of one world, by number.
struct ShakeEffects {
    std::map<int, ShakeEffectFn> byId;
};
}  // namespace

void MainCamera::Describe(engine::TypeBuilder<MainCamera>& d) {
    // Late in the late frame, once the scene cameras it follows have placed
    // themselves, and before the framework (1000) maps this frame's click.
    d.Order(900);
    d.Field("attachedCamera", &MainCamera::attachedCamera);
    d.Field("rotationPerIntensity", &MainCamera::rotationPerIntensity);
    d.Field("moveCameraOffset", &MainCamera::moveCameraOffset);
    d.Field("isMoveUp", &MainCamera::isMoveUp);
    d.Field("shouldStopShaking", &MainCamera::shouldStopShaking);
    d.Handler("SetAttachedCamera", &MainCamera::AttachCameraNamed);
}

void MainCamera::AttachCameraNamed(const std::string& objectName) {
    engine::Object* o = FindContentObject(GetWorld(), objectName);
    engine::Camera* cam = o ? o->Find<engine::Camera>() : nullptr;
    if (!cam) {
        GetLog().Warning("MainCamera: no scene camera \"" + objectName + "\" to follow");
        return;
    }
    attachedCamera = cam;
}

MainCamera* MainCamera::Of(engine::World& world) { return world.FindFirst<MainCamera>(); }

bool MainCamera::RegisterShakeEffect(engine::World& world, int id, ShakeEffectFn fn) {
    if (id >= 0 && id <= 2) {
        world.GetLog().Warning("shake effect " + std::to_string(id) + " is the framework's own and stays so");
        return false;
    }
    world.Shared<ShakeEffects>().byId[id] = std::move(fn);
    return true;
}

engine::Camera* MainCamera::OwnCamera() const { return Find<engine::Camera>(); }

Vec3 MainCamera::ScreenToWorld(Vec3 screen) const {
    if (auto* cam = OwnCamera()) return cam->ScreenToWorld(screen);
    return screen;
}

void MainCamera::OnEnable() {
    // Clicks reach the world through this view; a camera that is gone maps
    // like no camera at all.
    engine::Ref<MainCamera> self = this;
    Framework::Of(GetWorld()).SetScreenToWorld([self](engine::Vec2 screen) {
        Vec3 p{screen.x, screen.y, 0};
        return self ? self->ScreenToWorld(p) : p;
    });
}

void MainCamera::Shake(float intensity, float duration, int effect) {
    shouldStopShaking = false;
    displacement_ = {};
    rotation_ = 0;
    effect_ = effect;
    duration_ = duration;
    startTime_ = GetWorld().GetTime().time;
    intensity_ = startIntensity_ = intensity;
    warnedEffect_ = false;
}

void MainCamera::StopShaking() {
    // The intensity stays: a sway keeps stepping towards the centre and rests there.
    shouldStopShaking = true;
    displacement_ = {};
    rotation_ = 0;
}

Vec3 MainCamera::RandomInUnitBall() {
    // Rejection from the cube: uniform in the ball, and the same draws on every machine.
    auto& rng = GetWorld().Rng();
    for (;;) {
        Vec3 p{rng.Range(-1, 1), rng.Range(-1, 1), rng.Range(-1, 1)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
    }
}

void MainCamera::ApplyBuiltInShake(int effect, float k) {
    if (shouldStopShaking) return;
    if (effect == 0 || effect == 2) {
        Vec3 p = RandomInUnitBall();
        displacement_ = {p.x * k, p.y * k, 0};  // depth stays: it means nothing to a 2D view
    }
    if (effect == 1 || effect == 2) rotation_ = GetWorld().Rng().Range(-1, 1) * k * rotationPerIntensity;
}

void MainCamera::OnLateFrame() {
    if (intensity_ > 0) {
        if (effect_ >= 0 && effect_ <= 2) {
            ApplyBuiltInShake(effect_, intensity_);
        } else if (auto* reg = GetWorld().FindShared<ShakeEffects>(); reg && reg->byId.count(effect_)) {
            // Copy: the effect may register effects itself.
            ShakeEffectFn fn = reg->byId[effect_];
            fn(*this, intensity_);
        } else if (!warnedEffect_) {
            GetLog().Warning("no shake effect " + std::to_string(effect_));
            warnedEffect_ = true;
        }
        const double elapsed = GetWorld().GetTime().time - startTime_;
        const double left = duration_ > 0 ? 1.0 - elapsed / duration_ : 0.0;
        intensity_ = left > 0 ? static_cast<float>(startIntensity_ * left) : 0.0f;
        if (intensity_ <= 0) {
            intensity_ = 0;
            displacement_ = {};
            rotation_ = 0;
        }
    }
    Follow();
}

void MainCamera::Follow() {
    engine::Object& self = GetObject();
    Vec3 basePos = self.Position();
    float baseRot = self.transform.Rotation().z;
    if (engine::Camera* cam = attachedCamera.Get()) {
        basePos = cam->GetObject().Position();
        baseRot = cam->GetObject().transform.Rotation().z;
        if (engine::Camera* own = OwnCamera(); own && own != cam) own->viewSize = cam->viewSize;
    } else if (placed_ && basePos == placedAt_ && baseRot == placedRot_) {
        // Nobody moved it since the last frame: shake around the same spot,
        // exactly, rather than subtracting the old displacement again.
        basePos = base_;
        baseRot = baseRot_;
    }
    base_ = basePos;
    baseRot_ = baseRot;
    self.SetPosition(basePos + displacement_);
    self.transform.SetRotation({self.transform.Rotation().x, self.transform.Rotation().y, baseRot + rotation_});
    placedAt_ = self.Position();
    placedRot_ = self.transform.Rotation().z;
    placed_ = true;
}

}  // namespace adventure
