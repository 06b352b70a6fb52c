#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/character/AntParts.h"

namespace adventure {
class PlayerCharacter;
struct Sequence;
}  // namespace adventure
namespace engine {
class AnimationPlayer;
class AudioSource;
}  // namespace engine

namespace game {

// How the ant walks: the gait hooks that scripted sequences call to swap the
// player character's walk, run and idle names; a fall now and then, decided
// once per movement shortly after the ant sets off; and a halt when the menu
// panel opens. One on the ant in every location.
//
// A fall freezes the ant on its path for 2.5 s (both speed scales 0, walk
// and run names empty, footsteps off, global 22 true) and then gives back
// what it replaced. However the fall ends (its time is up, the path ends, the
// scene goes, the ant is switched off) the ant gets those back and the fall
// counts towards the clumsiness statistic.
//
// Trace: `fall check on Ant: falls` / `fall check on Ant: no, WHY`,
// `fall begins on Ant`, `fall ends on Ant`, `fall cut short on Ant`.
class PlayerMoveAnimation : public engine::Component {
public:
    static constexpr double RunningCheckDelay = 0.8;
    static constexpr double WalkingCheckDelay = 2.0;
    static constexpr float FallChance = 1.5f;  // percent
    static constexpr double FallDuration = 2.5;

    static void Describe(engine::TypeBuilder<PlayerMoveAnimation>& d);

    // Gait hooks.
    void AntScaredWalk();
    void AntWalkLookUp();
    void AntWalkLookAhead();
    void AntWalkLookDown();
    void StartAntWalk();  // the last walk gait again
    void AntRunScared();
    void StopAntWalk();  // the defaults
    void StopAntRun();   // the defaults

    bool IsFalling() const { return isFalled; }

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

    // Editor fields.
    engine::Ref<engine::AnimationPlayer> antAnimator;
    const adventure::Sequence* waitUntilFinishInteraction = nullptr;
    engine::Ref<engine::AudioSource> antFallAS;

    // Working state: the last gait chosen, and where this movement stands.
    std::string walkTriggerName;
    std::string runTriggerName;
    std::string idleName;
    bool isMoving = false;  // this movement's fall check has been started
    bool isFalled = false;  // a fall is in progress

private:
    // What a fall replaced, given back when it ends.
    struct Replaced {
        float walkSpeedScale = 1, runSpeedScale = 1;
        std::string walkName, runName;
        bool running = false;
        engine::Ref<engine::AudioSource> footsteps;
    };

    void SetupAntWalk();
    void SetupAntRun();
    void SetDefaultValues();
    void OnPauseEvent();
    // The movement is over: no check pending, and a fall in progress ends.
    void EndMovement();

    engine::Routine AntFall();
    // Empty when the ant falls now; else why not. Rolls the chance only once
    // every test before it has passed.
    std::string WhyNoFall(adventure::PlayerCharacter& player);
    void Fall(adventure::PlayerCharacter& player);
    void Recover(bool cutShort);

    Replaced replaced_;
    OnceWarnings warnings_;
};

}  // namespace game
