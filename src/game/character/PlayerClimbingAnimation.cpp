/*
 * Turns an ordinary walk into a climb by overwriting the player character's speed scales, gait
 * names, walk sound and facing, and later puts them back. OnCreate takes the values to return,
 * StartClimb applies the climbing ones, and EndClimb undoes them for a scripted stop as well as
 * for a component disabled halfway. Start and end share SetDefaultValues, so a climb begins from
 * the same gait it leaves behind.
 */
#include "game/character/PlayerClimbingAnimation.h"

#include <cstdio>

#include "adventure/Framework.h"
#include "adventure/player/PlayerCharacter.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "game/character/AntNames.h"
#include "game/character/AntParts.h"
#include "game/shell/GameEvents.h"
#include "game/shell/Vocabulary.h"

namespace game {

void PlayerClimbingAnimation::Describe(engine::TypeBuilder<PlayerClimbingAnimation>& d) {
    d.Field("antClimbSound", &PlayerClimbingAnimation::antClimbSound)
        .Field("antClimbFastSpeed", &PlayerClimbingAnimation::antClimbFastSpeed)
        // Working values, described so that scenarios can read them.
        .Field("cachedWalkSpeed", &PlayerClimbingAnimation::cachedWalkSpeed)
        .Field("cachedRunSpeed", &PlayerClimbingAnimation::cachedRunSpeed)
        .Field("cachedWalkSound", &PlayerClimbingAnimation::cachedWalkSound)
        .Handler("AntClimbUp", &PlayerClimbingAnimation::AntClimbUp)
        .Handler("AntClimbDown", &PlayerClimbingAnimation::AntClimbDown)
        .Handler("AntStopClimb", &PlayerClimbingAnimation::AntStopClimb);
}

bool PlayerClimbingAnimation::IsClimbing(engine::World& world) {
    const adventure::PlayerCharacter* p = adventure::PlayerCharacter::Of(world);
    return p && p->WalkName() == ant::Climbing;
}

// Read here and not in StartClimb, so that a climb started on top of another cannot save climbing
// values as the ant's own. With no ant, the header's defaults stay: both scales 1, no walk sound.
void PlayerClimbingAnimation::OnCreate() {
    if (adventure::PlayerCharacter* p = AntOf(*this)) {
        cachedWalkSpeed = p->WalkSpeedScale();
        cachedRunSpeed = p->RunSpeedScale();
        cachedWalkSound = p->WalkSound();
    }
}

void PlayerClimbingAnimation::OnEnable() {
    engine::World* w = &GetWorld();
    // The lambda holds the world and not this component, since the answer depends on the player
    // character alone. OnDisable needs the id to withdraw it.
    answer_ = GameEvents::Of(*w).antClimbing.Provide(*this, [w] { return IsClimbing(*w); });
}

void PlayerClimbingAnimation::OnDisable() {
    GameEvents::Of(GetWorld()).antClimbing.Withdraw(answer_);
    answer_ = 0;
    StopAllRoutines();
    // Left climbing, the ant would keep the climbing name, and with it the
    // menu and the saves shut, long after the climb is forgotten.
    if (climbing_) EndClimb("climb cut short on ");
}

void PlayerClimbingAnimation::AntClimbUp(int speed) { StartClimb("up", speed); }
void PlayerClimbingAnimation::AntClimbDown(int speed) { StartClimb("down", speed); }

void PlayerClimbingAnimation::StartClimb(const char* way, int speed) {
    StopAllRoutines();
    adventure::PlayerCharacter* p = AntOf(*this);
    const float walk = static_cast<float>(speed);
    // With speed 2 and the default antClimbFastSpeed of 0.5 the ant walks at 2 and runs at 2.5.
    const float run = antClimbFastSpeed + walk;
    if (p) {
        p->SetWalkSpeedScale(walk);
        p->SetRunSpeedScale(run);
    }
    // Must come before the climbing values, because it resets the names, facing, walk sound and
    // ground global set below. Without an antClimbSound, the cached walk sound it puts in stays.
    SetDefaultValues();
    if (p) {
        p->SetSpriteFacing(adventure::Facing::Left, true);
        p->SetRunName(ant::Climbing);
        p->SetWalkName(ant::Climbing);
        p->SetIdleName(ant::ClimbingIdle);
    }
    adventure::Framework::Of(GetWorld()).SetGlobal(globals::AntOnGround, false);
    if (p && antClimbSound) p->SetWalkSound(antClimbSound);
    climbing_ = true;
    char line[96];
    std::snprintf(line, sizeof line, "climb %s on %s: walk scale %g, run scale %g", way, GetObject().Name().c_str(),
                  static_cast<double>(walk), static_cast<double>(run));
    GetWorld().GetTrace().Add(line);
}

void PlayerClimbingAnimation::AntStopClimb() {
    StopAllRoutines();
    EndClimb("climb ends on ");
}

// The scales are returned here because SetDefaultValues leaves them alone; StartClimb relies on
// that, having set its own before calling it.
void PlayerClimbingAnimation::EndClimb(const char* how) {
    if (adventure::PlayerCharacter* p = AntOf(*this)) {
        p->SetWalkSpeedScale(cachedWalkSpeed);
        p->SetRunSpeedScale(cachedRunSpeed);
    }
    SetDefaultValues();
    climbing_ = false;
    GetWorld().GetTrace().Add(how + GetObject().Name());
}

void PlayerClimbingAnimation::SetDefaultValues() {
    if (adventure::PlayerCharacter* p = AntOf(*this)) {
        p->SetRunName(ant::Run);
        p->SetIdleName(ant::Idle);
        p->SetWalkName(ant::Walk);
        p->SetWalkSound(cachedWalkSound);
        p->SetSpriteFacing(adventure::Facing::Left, false);
    }
    adventure::Framework::Of(GetWorld()).SetGlobal(globals::AntOnGround, true);
}

}  // namespace game
