#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
struct AudioClip;
class World;
}  // namespace engine

namespace game {

// The ant's climbs. A climb is an ordinary walk along a path; a scripted
// sequence turns it into one (`AntClimbUp`, `AntClimbDown`: the ant walks and
// runs with "AntClimbing", stands with "AntClimbingIdle", keeps facing left,
// moves at the sequence's speed and scrapes instead of stepping, global 24
// false) and back (`AntStopClimb`). What it gives back is what the ant had
// when this component was made, not when the climb began.
//
// While it is enabled it answers whether the ant climbs: the menu panel does
// not open and the game is not saved meanwhile. Switched off in the middle of
// a climb, it puts the ant back on the ground, so the menu is never shut for
// good.
//
// Trace: `climb up on Ant: walk scale 2, run scale 2.5` (`climb down`),
// `climb ends on Ant`, `climb cut short on Ant`.
class PlayerClimbingAnimation : public engine::Component {
public:
    static constexpr float DefaultFastSpeed = 0.5f;

    static void Describe(engine::TypeBuilder<PlayerClimbingAnimation>& d);

    // Whether the world's player character walks by the climbing name,
    // whoever set it.
    static bool IsClimbing(engine::World& world);

    void AntClimbUp(int speed);
    void AntClimbDown(int speed);
    void AntStopClimb();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Editor fields.
    const engine::AudioClip* antClimbSound = nullptr;
    float antClimbFastSpeed = DefaultFastSpeed;

    // Working state: the ant as it was made.
    float cachedWalkSpeed = 1;
    float cachedRunSpeed = 1;
    const engine::AudioClip* cachedWalkSound = nullptr;

private:
    void StartClimb(const char* way, int speed);
    void SetDefaultValues();
    void EndClimb(const char* how);

    bool climbing_ = false;  // a climb of ours is under way
    engine::ListenerId answer_ = 0;
};

}  // namespace game
