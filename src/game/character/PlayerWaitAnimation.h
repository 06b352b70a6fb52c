#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/character/AntParts.h"

namespace engine {
class AnimationPlayer;
class AudioSource;
struct AudioClip;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Which way the ant faces, read from the name of the frame it shows; also the
// keys of the fidgets still to play in a cycle.
enum class IdleTypes { IdleD = 0, IdleU = 1, IdleDL = 2, IdleUL = 3, All = 4 };
const char* IdleTypeName(IdleTypes t);  // "IdleD", "IdleU", "IdleDL", "IdleUL", "All"

// The ant's idle fidgets. After `waitTime` seconds of standing-idle frames
// (names containing "AntIdle") the ant plays a fidget made for the way it
// faces, at random among those not yet played in this cycle, with the clip of
// the trigger's name. The count pauses on other frames; a pointer press, a
// cutscene, or local variable 10 of "1_LOCATION" set cuts a fidget short and
// starts the count again. While a fidget plays the player character's idle
// name is empty, so the framework leaves the animation alone.
//
// Trace: `fidget NAME begins on OBJECT (IdleD)`, `fidget NAME ends on
// OBJECT`, `fidget NAME cancelled on OBJECT`, `fidget none on OBJECT (IdleU)`
// when that way has no fidgets.
class PlayerWaitAnimation : public engine::Component {
public:
    static constexpr const char* IdleFrameMark = "AntIdle";
    static constexpr double FidgetOnGuard = -10;  // the count while a fidget plays
    static constexpr double SoundLead = 0.1;     // the sound starts this much before the trigger
    static constexpr double SettleTime = 0.4;    // after the trigger, before looking for "Empty"

    static void Describe(engine::TypeBuilder<PlayerWaitAnimation>& d);

    // Refills the fidgets still to play for one idle type, or all of them.
    void InitAvailableTriggers(IdleTypes type);
    IdleTypes GetCurrentIdleType() const;
    const std::vector<std::string>& AvailableTriggers(IdleTypes type) const;
    bool IsFidgeting() const { return static_cast<bool>(routine_); }

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

    // Editor fields.
    engine::Ref<engine::SpriteRenderer> antSprite;
    engine::Ref<engine::AnimationPlayer> antAnimator;
    float waitTime = 5;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<const engine::AudioClip*> audioClips;
    std::vector<std::string> triggersNamesIdleD;
    std::vector<std::string> triggersNamesIdleDL;
    std::vector<std::string> triggersNamesIdleU;
    std::vector<std::string> triggersNamesIdleUL;

    // Working state.
    double timeFromLastAction = 0;
    std::string cachedAntIdle = "AntIdle";
    std::map<std::string, std::vector<std::string>> availableAnimatorTriggers;
    std::map<std::string, const engine::AudioClip*> availableAudioClips;

private:
    engine::Routine TryToShowAnimation();
    // Stops whatever plays and starts the count from 0.
    void Interrupt();
    void SetMainController();
    bool SwitchedOff() const;
    void Refill(std::vector<std::string>& list, const std::vector<std::string>& from);

    engine::RoutineHandle routine_;
    std::string fidget_;  // the one chosen by the running routine, if any
    std::vector<std::string> spareNames_;
    OnceWarnings warnings_;
};

}  // namespace game
