/*
 * Swaps the ant's gait names on request and now and then makes it fall while it walks. The gait
 * hooks store three names and a setup method hands them to the player character. OnFrame watches
 * for the start and end of a movement: a start launches AntFall, which waits, checks WhyNoFall
 * once and may call Fall, then Recover. Path end, pause and disabling all go through EndMovement,
 * which stops that routine and recovers a fall in progress. The isMoving and isFalled flags keep
 * this to one check per movement and one recovery per fall.
 */
#include "game/character/PlayerMoveAnimation.h"

#include <cmath>

#include "adventure/Framework.h"
#include "adventure/Sequence.h"
#include "adventure/player/PlayerCharacter.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "game/character/AntNames.h"
#include "game/platform/SteamBrambleon.h"
#include "game/shell/CustomEventManager.h"
#include "game/shell/Utils.h"
#include "game/shell/Vocabulary.h"

namespace game {

void PlayerMoveAnimation::Describe(engine::TypeBuilder<PlayerMoveAnimation>& d) {
    d.Field("antAnimator", &PlayerMoveAnimation::antAnimator)
        .Field("waitUntilFinishInteraction", &PlayerMoveAnimation::waitUntilFinishInteraction)
        .Field("antFallAS", &PlayerMoveAnimation::antFallAS)
        // Working values, described so that scenarios can read them.
        .Field("walkTriggerName", &PlayerMoveAnimation::walkTriggerName)
        .Field("runTriggerName", &PlayerMoveAnimation::runTriggerName)
        .Field("idleName", &PlayerMoveAnimation::idleName)
        .Field("isMoving", &PlayerMoveAnimation::isMoving)
        .Field("isFalled", &PlayerMoveAnimation::isFalled)
        .Handler("AntScaredWalk", &PlayerMoveAnimation::AntScaredWalk)
        .Handler("AntWalkLookUp", &PlayerMoveAnimation::AntWalkLookUp)
        .Handler("AntWalkLookAhead", &PlayerMoveAnimation::AntWalkLookAhead)
        .Handler("AntWalkLookDown", &PlayerMoveAnimation::AntWalkLookDown)
        .Handler("StartAntWalk", &PlayerMoveAnimation::StartAntWalk)
        .Handler("AntRunScared", &PlayerMoveAnimation::AntRunScared)
        .Handler("StopAntWalk", &PlayerMoveAnimation::StopAntWalk)
        .Handler("StopAntRun", &PlayerMoveAnimation::StopAntRun);
}

// ---------------------------------------------------------------- gaits

void PlayerMoveAnimation::AntScaredWalk() {
    // The names are kept in fields and not just passed on, so that StartAntWalk can apply the same
    // gait again after StopAntWalk has set the defaults.
    walkTriggerName = ant::ScaredWalk;
    idleName = ant::ScaredIdle;
    runTriggerName = ant::ScaredRun;
    SetupAntWalk();
}

void PlayerMoveAnimation::AntWalkLookUp() {
    walkTriggerName = ant::WalkLookUp;
    // Idle and run are set to the ordinary names as well, so nothing of an earlier scared gait
    // remains in the stored set.
    idleName = ant::Idle;
    runTriggerName = ant::Run;
    SetupAntWalk();
}

void PlayerMoveAnimation::AntWalkLookAhead() {
    walkTriggerName = ant::WalkLookAhead;
    idleName = ant::Idle;
    runTriggerName = ant::Run;
    SetupAntWalk();
}

void PlayerMoveAnimation::AntWalkLookDown() {
    walkTriggerName = ant::WalkLookDown;
    idleName = ant::Idle;
    runTriggerName = ant::Run;
    SetupAntWalk();
}

void PlayerMoveAnimation::StartAntWalk() { SetupAntWalk(); }

void PlayerMoveAnimation::AntRunScared() {
    // The stored walk and idle names stay as they are, so a later StartAntWalk combines them with
    // this run name until another walk hook replaces it.
    runTriggerName = ant::RunScared;
    SetupAntRun();
}

void PlayerMoveAnimation::StopAntWalk() { SetDefaultValues(); }
void PlayerMoveAnimation::StopAntRun() { SetDefaultValues(); }

void PlayerMoveAnimation::SetupAntWalk() {
    adventure::PlayerCharacter* p = AntOf(*this);
    if (!p) return;
    p->SetRunName(runTriggerName);
    p->SetSpriteFacing(adventure::Facing::Left, false);
    p->SetWalkName(walkTriggerName);
    p->SetIdleName(idleName);
}

void PlayerMoveAnimation::SetupAntRun() {
    adventure::PlayerCharacter* p = AntOf(*this);
    if (!p) return;
    p->SetIdleName(ant::Idle);
    p->SetSpriteFacing(adventure::Facing::Left, false);
    // Walking takes the run name too, so the ant shows the scared run at either pace.
    p->SetWalkName(runTriggerName);
    p->SetRunName(runTriggerName);
}

// Changes the player character but not the stored names, which StartAntWalk may still need.
void PlayerMoveAnimation::SetDefaultValues() {
    adventure::PlayerCharacter* p = AntOf(*this);
    if (!p) return;
    p->SetRunName(ant::Run);
    p->SetIdleName(ant::Idle);
    p->SetWalkName(ant::Walk);
    p->SetSpriteFacing(adventure::Facing::Left, false);
}

// ---------------------------------------------------------------- pause

void PlayerMoveAnimation::OnCreate() {
    // Heard from creation on; the scene's event manager drops it with the
    // others when it goes, and it goes with this component in any case.
    CustomEventManager::OnPause(GetWorld()).AddOwned(this, [this] { OnPauseEvent(); });
}

void PlayerMoveAnimation::OnPauseEvent() {
    adventure::Framework::Of(GetWorld()).CancelWalkToHotspot();
    adventure::PlayerCharacter* p = AntOf(*this);
    if (!p) return;
    p->Halt();
    // At once, not at the next frame: the menu panel saves the game right
    // after telling us, and the save must not keep a fall's empty names.
    EndMovement();
    // Comes after EndMovement, once any fall is over. A scared ant keeps its scared idle during
    // the pause; any other idle name becomes the default.
    if (p->IdleName() != ant::ScaredIdle) p->SetIdleName(ant::Idle);
}

// ---------------------------------------------------------------- falls

void PlayerMoveAnimation::OnFrame() {
    adventure::PlayerCharacter* p = AntOf(*this);
    if (!p) return;
    if (!p->IsMovingAlongPath()) {
        EndMovement();
        return;
    }
    // Set once per movement and cleared by EndMovement when the path ends, so a long walk gets a
    // single check and the next walk a new one.
    if (!isMoving) {
        StartRoutine(AntFall());
        isMoving = true;
    }
}

// A fall never outlives its movement or its component: halted, switched off
// or gone with its scene, the ant still gets back what the fall took.
void PlayerMoveAnimation::OnDisable() { EndMovement(); }

// The routine is stopped first, so a fall's own timer cannot call Recover again later. Calling
// this repeatedly is harmless, as Recover clears isFalled; OnFrame does so on every frame the ant
// stands still.
void PlayerMoveAnimation::EndMovement() {
    StopAllRoutines();
    isMoving = false;
    if (isFalled) Recover(true);
}

engine::Routine PlayerMoveAnimation::AntFall() {
    adventure::PlayerCharacter* p = AntOf(*this);
    // The pace at the start decides the delay: 0.8 s when running, 2 s when walking. Changing pace
    // during the wait does not alter it, and a movement shorter than the delay gets no check.
    const double wait = p && p->IsRunning() ? RunningCheckDelay : WalkingCheckDelay;
    co_await engine::Seconds(wait);
    // Looked up again because the ant may have gone while the routine was suspended.
    p = AntOf(*this);
    if (!p) co_return;
    const std::string why = WhyNoFall(*p);
    GetWorld().GetTrace().Add("fall check on " + GetObject().Name() + ": " + (why.empty() ? "falls" : "no, " + why));
    if (!why.empty()) co_return;
    Fall(*p);
    // The ant must still count as moving along its path during this time, though its scales are 0;
    // otherwise OnFrame ends the fall early.
    co_await engine::Seconds(FallDuration);
    Recover(false);
}

std::string PlayerMoveAnimation::WhyNoFall(adventure::PlayerCharacter& p) {
    adventure::Framework& fw = adventure::Framework::Of(GetWorld());
    if (!fw.GetGlobal(globals::AntOnGround)) return "global 24 false";
    if (fw.GetGlobal(globals::NoFalls)) return "global 23 true";
    if (isFalled) return "already falling";
    if (!p.IsMovingAlongPath()) return "not moving";
    // At 1.5 percent, about 3 rolls in 200 succeed. The tests below can still refuse a fall after
    // a lucky roll, so the real rate is somewhat lower.
    if (!Utils::CanDoWithChance(GetWorld(), FallChance)) return "the roll missed";
    // Only a y of exactly 1 or -1 is refused; a steep slant with y 0.8 may still lead to a fall.
    if (std::fabs(p.GetMoveDirection().y) == 1.0f) return "moving straight up or down";
    if (p.WalkName() == ant::Climbing) return "climbing";
    if (p.WalkName().empty()) return "walk name empty";
    if (p.WalkSpeedScale() == 0) return "walk scale 0";
    if (p.RunSpeedScale() == 0) return "run scale 0";
    return {};
}

void PlayerMoveAnimation::Fall(adventure::PlayerCharacter& p) {
    adventure::Framework& fw = adventure::Framework::Of(GetWorld());
    GetWorld().GetTrace().Add("fall begins on " + GetObject().Name());
    isFalled = true;
    // The snapshot must be taken before the lines below blank the names and zero the scales, or
    // Recover would give back the frozen state. The idle name is not in it because a fall leaves
    // that alone.
    replaced_ = {p.WalkSpeedScale(), p.RunSpeedScale(), p.WalkName(), p.RunName(), p.IsRunning(),
                 engine::Ref<engine::AudioSource>(p.SoundSource())};
    p.SetWalkSpeedScale(0);
    p.SetRunSpeedScale(0);
    p.SetRunning(false);
    p.SetWalkName("");
    p.SetRunName("");
    if (auto* steps = replaced_.footsteps.Get()) steps->SetEnabled(false);
    fw.SetGlobal(globals::FallInProgress, true);
    // A missing sequence or sound only brings a warning; the fall still runs its full time.
    if (waitUntilFinishInteraction)
        fw.RunSequence(*waitUntilFinishInteraction);
    else
        warnings_.Warn(*this, "waitUntilFinishInteraction is not set: the fall runs no sequence");
    FireAntTrigger(*this, antAnimator.Get(), "antAnimator", ant::FallTrigger, warnings_);
    if (auto* s = antFallAS.Get())
        s->Play();
    else
        warnings_.Warn(*this, "antFallAS is not set: the fall makes no sound");
}

void PlayerMoveAnimation::Recover(bool cutShort) {
    // A fall is a fall, however it ends.
    if (SteamBrambleon* stats = SteamBrambleon::InstanceIfAny(GetWorld())) stats->AddClumsy(1);
    // With the ant gone its values are skipped, but the global and isFalled are still cleared, so
    // no fall stays in progress.
    if (adventure::PlayerCharacter* p = AntOf(*this)) {
        p->SetWalkSpeedScale(replaced_.walkSpeedScale);
        p->SetRunSpeedScale(replaced_.runSpeedScale);
        p->SetWalkName(replaced_.walkName);
        p->SetRunName(replaced_.runName);
        p->SetRunning(replaced_.running);
    }
    if (auto* steps = replaced_.footsteps.Get()) steps->SetEnabled(true);
    adventure::Framework::Of(GetWorld()).SetGlobal(globals::FallInProgress, false);
    isFalled = false;
    replaced_ = {};
    GetWorld().GetTrace().Add(std::string(cutShort ? "fall cut short on " : "fall ends on ") + GetObject().Name());
}

}  // namespace game
