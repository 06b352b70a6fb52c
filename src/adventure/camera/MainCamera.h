#pragma once
#include <string>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace adventure {

class MainCamera;

// The shake effects the framework knows itself; the game adds its own numbers
// (from 3 on) with MainCamera::RegisterShakeEffect.
enum class ShakeEffect : int { Translate = 0, Rotate = 1, TranslateAndRotate = 2 };

// One step of a shake effect, run in every camera update while the shake's
// intensity is above 0. It sets the displacement and rotation it wants with
// SetShakeDisplacement / SetShakeRotation and may keep state in the sway fields.
using ShakeEffectFn = std::function<void(MainCamera& camera, float intensity)>;

// The view of the game: it sits on the object of its own engine camera and
// follows one scene camera (the attached camera), taking its position,
// rotation and orthographic size, with the shake on top.
class MainCamera : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<MainCamera>& d);
    static MainCamera* Of(engine::World& world);  // the first one in the loaded scenes

    // Game effects are per world. False (and a warning) for the framework's own
    // numbers 0 to 2, which cannot be replaced.
    static bool RegisterShakeEffect(engine::World& world, int id, ShakeEffectFn fn);

    engine::Camera* AttachedCamera() const { return attachedCamera.Get(); }
    void SetAttachedCamera(engine::Ref<engine::Camera> camera) { attachedCamera = camera; }
    // By name, for scripted sequences ("call" the handler "SetAttachedCamera"
    // with the scene camera's object name): the view moves to that camera.
    // An object without a camera leaves the view where it is, with a warning.
    void AttachCameraNamed(const std::string& objectName);
    engine::Camera* OwnCamera() const;  // the engine camera on this object
    // The world point under a screen point, through the own camera; the screen
    // point itself without one.
    engine::Vec3 ScreenToWorld(engine::Vec3 screen) const;

    // Starts a shake: the intensity falls linearly from `intensity` to 0 over
    // `duration` seconds of game time.
    void Shake(float intensity, float duration, int effect);
    // The sway effects glide back to the centre; the framework's own stop at once.
    void StopShaking();

    bool IsShaking() const { return intensity_ > 0; }
    float ShakeIntensity() const { return intensity_; }
    float ShakeStartIntensity() const { return startIntensity_; }
    float ShakeDuration() const { return duration_; }
    int ShakeEffectId() const { return effect_; }
    double ShakeStartTime() const { return startTime_; }

    engine::Vec3 ShakeDisplacement() const { return displacement_; }
    float ShakeRotation() const { return rotation_; }  // degrees about the view axis
    void SetShakeDisplacement(engine::Vec3 d) { displacement_ = d; }
    void SetShakeRotation(float degrees) { rotation_ = degrees; }

    // The framework's own step of effect 0, 1 or 2; game effects fall back on it.
    void ApplyBuiltInShake(int effect, float intensity);
    // A uniformly random point in the unit ball, from the world's random source.
    engine::Vec3 RandomInUnitBall();

    void OnEnable() override;
    void OnLateFrame() override;

    // Editor fields.
    engine::Ref<engine::Camera> attachedCamera;
    float rotationPerIntensity = 5;  // degrees of rotate shake at intensity 1

    // Sway state of the game's own effects.
    float moveCameraOffset = 0;
    bool isMoveUp = false;
    bool shouldStopShaking = false;

private:
    void Follow();

    float intensity_ = 0;
    float startIntensity_ = 0;
    float duration_ = 0;
    int effect_ = 0;
    double startTime_ = 0;
    engine::Vec3 displacement_;
    float rotation_ = 0;
    bool warnedEffect_ = false;
    // Without an attached camera the shake moves around where the object was
    // put: that spot, and where this component last left the object.
    bool placed_ = false;
    engine::Vec3 base_, placedAt_;
    float baseRot_ = 0, placedRot_ = 0;
};

}  // namespace adventure
