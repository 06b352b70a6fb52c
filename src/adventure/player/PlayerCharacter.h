#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class AnimationPlayer;
class AudioSource;
struct AudioClip;
class Object;
class World;
}  // namespace engine

namespace adventure {

// Which way the player's sprite looks. Left is the way the art is drawn (a
// positive horizontal scale of the sprite object); Right mirrors it.
enum class Facing { Left, Right };

// The player character: the ant. It walks or runs along paths over the active
// scene's walkable area and plays the animation states named by its idle, walk
// and run names; everything the game does to shape the ant's movement goes
// through those names, the two speed scales and the sprite facing.
class PlayerCharacter : public engine::Component {
public:
    static constexpr const char* DefaultIdleName = "AntIdle";
    static constexpr const char* DefaultWalkName = "AntWalkC";
    static constexpr const char* DefaultRunName = "AntRun";

    static void Describe(engine::TypeBuilder<PlayerCharacter>& d);
    static PlayerCharacter* Of(engine::World& world);  // the first one in the loaded scenes

    engine::Vec3 Position() const;
    void SetPosition(engine::Vec3 p);  // a jump to the point: ends any walk

    // Finds a path over the active scene's walkable area to the target, or to
    // the nearest point that can be reached, and sets off along it. A new
    // movement drops the hotspot target of the one before.
    void MoveTo(engine::Vec3 target, bool run);
    bool IsMovingAlongPath() const { return moving_; }
    // The unit direction of the stretch being walked; (0, 0) when standing.
    // Straight up or down is exactly (0, 1) or (0, -1).
    engine::Vec2 GetMoveDirection() const;
    const std::vector<engine::Vec2>& PathLeft() const { return path_; }
    engine::Vec3 Destination() const;  // where the walk ends; the position when standing
    // Stands still where it is; the walk's hotspot target is dropped with it.
    void Halt();

    // The hotspot the current walk leads to, and what to do on arrival. The
    // hotspot code sets it right after MoveTo; arriving runs `onArrived` once,
    // and Halt, CancelWalkToHotspot or a new MoveTo drop it. Set while standing,
    // it counts as arrived at the next frame.
    void SetWalkToHotspotTarget(engine::Ref<engine::Component> hotspot, std::function<void()> onArrived = {});
    void CancelWalkToHotspot();  // the walk goes on, without its purpose
    bool IsWalkingToHotspot() const { return hasHotspotTarget_; }
    engine::Component* WalkToHotspotTarget() const { return hotspotTarget_.Get(); }

    bool IsRunning() const { return running_; }
    void SetRunning(bool run) { running_ = run; }

    // A change of a name is traced: `player idle name "AntScared"` (an empty
    // name as ""); so is a change of a speed scale: `player walk scale 0`.
    const std::string& IdleName() const { return idleName; }
    const std::string& WalkName() const { return walkName; }
    const std::string& RunName() const { return runName; }
    void SetIdleName(const std::string& n) { SetName(idleName, "idle", n); }
    void SetWalkName(const std::string& n) { SetName(walkName, "walk", n); }
    void SetRunName(const std::string& n) { SetName(runName, "run", n); }

    float WalkSpeedScale() const { return walkSpeedScale; }
    float RunSpeedScale() const { return runSpeedScale; }
    void SetWalkSpeedScale(float s) { SetScale(walkSpeedScale, "walk", s); }
    void SetRunSpeedScale(float s) { SetScale(runSpeedScale, "run", s); }
    // World units per second at this moment, with the scale applied.
    float CurrentSpeed() const;

    Facing SpriteFacing() const { return facing_; }
    bool IsSpriteFacingLocked() const { return facingLocked_; }
    // Locked, the facing stays whatever way the player moves.
    void SetSpriteFacing(Facing f, bool lock);
    engine::Object& SpriteObject() const;  // the sprite object, or the player's own

    engine::AnimationPlayer* GetAnimationPlayer() const { return animator.Get(); }
    // The audio source of the player's sound object (the footsteps); null
    // without a sound object or without a source on it.
    engine::AudioSource* SoundSource() const;
    const engine::AudioClip* WalkSound() const { return walkSound; }
    void SetWalkSound(const engine::AudioClip* clip) { walkSound = clip; }

    // Back to the player as the scene made it: the names, speeds, walk sound
    // and facing of creation time, standing, not running, no rotation. The
    // position and the references stay.
    void ResetToDefaultPlayer();

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

    // Editor fields.
    float walkSpeed = 2;  // world units per second at scale 1
    float runSpeed = 4;
    float walkSpeedScale = 1;
    float runSpeedScale = 1;
    std::string idleName = DefaultIdleName;
    std::string walkName = DefaultWalkName;
    std::string runName = DefaultRunName;
    engine::Ref<engine::AnimationPlayer> animator;     // found on the object or below it when not set
    engine::Ref<engine::Object> spriteObject;   // the animator's object when not set
    engine::Ref<engine::Object> soundObject;    // carries the footstep audio source
    const engine::AudioClip* walkSound = nullptr;
    Facing facing = Facing::Left;

private:
    // The footstep source, found again when the object asked about is
    // another or the hierarchy has changed since (the world's version).
    mutable engine::AudioSource* source_ = nullptr;
    mutable const engine::Object* sourceOn_ = nullptr;
    mutable uint64_t sourceAt_ = ~uint64_t{0};
    enum class Gait { Standing, Walking, Running };
    struct Defaults {
        float walkSpeedScale = 1, runSpeedScale = 1;
        std::string idleName, walkName, runName;
        const engine::AudioClip* walkSound = nullptr;
        Facing facing = Facing::Left;
    };

    void Advance(double dt);
    void Arrive();
    void StopWalking();
    void ApplyFacing();
    void Animate();
    void Footsteps();
    void DropHotspotTarget();
    void SetName(std::string& field, const char* which, const std::string& n);
    void SetScale(float& field, const char* which, float s);

    std::vector<engine::Vec2> path_;
    bool moving_ = false;
    bool running_ = false;
    engine::Vec2 direction_;
    Facing facing_ = Facing::Left;
    bool facingLocked_ = false;

    bool hasHotspotTarget_ = false;
    engine::Ref<engine::Component> hotspotTarget_;
    std::function<void()> onArrived_;

    Defaults defaults_;
    std::vector<std::string> missingStates_;  // warned about once each
    const engine::AudioClip* footsteps_ = nullptr;  // the clip this component started, if it plays
};

}  // namespace adventure

namespace engine {
template <>
struct EnumNames<adventure::Facing> {
    static constexpr std::pair<adventure::Facing, const char*> values[] = {{adventure::Facing::Left, "Left"},
                                                                           {adventure::Facing::Right, "Right"}};
};
}  // namespace engine
