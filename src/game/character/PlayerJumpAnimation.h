#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/character/AntParts.h"

namespace adventure {
class Hotspot;
}
namespace engine {
class AnimationPlayer;
class AudioSource;
struct AudioClip;
class World;
}  // namespace engine

namespace game {

// The jumps of the whole run, shared by every jump component of every scene
// (and so kept in the world): where the next jump with a fall is, and the
// hotspot the player last chose.
struct JumpRecord {
    static constexpr int JumpsPerFall = 8;
    int jumpWithFallAfter = JumpsPerFall;  // jumps left until the next jump with a fall
    engine::Ref<adventure::Hotspot> targetHotspot;
    static JumpRecord& Of(engine::World& world);
};

// The ant's jumps at the places that have them. A scripted sequence starts
// one (`AntJump`); every eighth jump since start-up ends in a fall. While a
// jump runs the framework's own walk, run and idle animations are off (all
// three names empty), global 14 is true and 24 false. Meanwhile the player
// may have pointed somewhere: the last place (and the hotspot chosen there)
// is kept, and `MoveToSavedPosition` sends the ant on to it when it lies
// ahead, then uses the hotspot.
//
// A jump that ends before its time (the ant switched off, the scene gone)
// still puts the globals and the default gait back.
//
// Trace: `jump begins on Ant: plain, 1.85 s` / `jump begins on Ant: with a
// fall, 3.35 s`, `jump ends on Ant`, `jump cut short on Ant`.
class PlayerJumpAnimation : public engine::Component {
public:
    static constexpr double PlainDuration = 1.85;
    static constexpr double FallDuration = 3.35;

    static void Describe(engine::TypeBuilder<PlayerJumpAnimation>& d);

    void AntJump(int speed);
    void MoveToSavedPosition();
    void StopHotspotCoroutine();

    bool IsJumping() const { return jumping_; }
    engine::Vec3 TargetPosition() const { return targetPosition; }

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

    // Editor fields.
    engine::Ref<engine::AnimationPlayer> antAnimator;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<const engine::AudioClip*> audioClips;  // 0: a plain jump, 1: a jump with a fall

    // Working state.
    float cachedWalkSpeed = 1;
    double animationDuration = PlainDuration;
    engine::Vec3 targetPosition;

private:
    std::string GetTriggerName();
    engine::Routine Jump();
    engine::Routine UseHotspotOnArrival();
    void EndJump(bool cutShort);
    void StopHotspotRoutine();

    engine::RoutineHandle hotspotRoutine_;
    bool jumping_ = false;
    OnceWarnings warnings_;
};

}  // namespace game
