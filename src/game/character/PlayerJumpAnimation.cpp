/*
 * Runs the ant's jumps as timed routines and remembers where the player pointed meanwhile, so that
 * the ant can walk on afterwards. AntJump starts Jump, which picks the kind of jump, blanks the
 * gait names, waits out the animation and hands over to EndJump; OnDisable calls EndJump itself
 * when the wait is cut off. Separately, OnFrame and the hotspot listener record the latest target,
 * and MoveToSavedPosition acts on it when a sequence asks. The fall countdown and the chosen
 * hotspot live in the world's JumpRecord, while the target position belongs to this component.
 */
#include "game/character/PlayerJumpAnimation.h"

#include <cstdio>

#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "adventure/Hotspot.h"
#include "adventure/player/PlayerCharacter.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "game/character/AntNames.h"
#include "game/platform/SteamBrambleon.h"
#include "game/shell/Vocabulary.h"

namespace game {

JumpRecord& JumpRecord::Of(engine::World& world) { return world.Shared<JumpRecord>(); }

void PlayerJumpAnimation::Describe(engine::TypeBuilder<PlayerJumpAnimation>& d) {
    d.Field("antAnimator", &PlayerJumpAnimation::antAnimator)
        .Field("audioSource", &PlayerJumpAnimation::audioSource)
        .Field("audioClips", &PlayerJumpAnimation::audioClips)
        // Working values, described so that scenarios can read them.
        .Field("cachedWalkSpeed", &PlayerJumpAnimation::cachedWalkSpeed)
        .Field("animationDuration", &PlayerJumpAnimation::animationDuration)
        .Field("targetPosition", &PlayerJumpAnimation::targetPosition)
        .Handler("AntJump", &PlayerJumpAnimation::AntJump)
        .Handler("MoveToSavedPosition", &PlayerJumpAnimation::MoveToSavedPosition)
        .Handler("StopHotspotCoroutine", &PlayerJumpAnimation::StopHotspotCoroutine);
}

void PlayerJumpAnimation::OnCreate() {
    // EndJump gives this scale back after each jump, so it has to be the ant's normal one. Reading
    // it in AntJump instead could pick up the speed of a jump still running.
    if (adventure::PlayerCharacter* p = AntOf(*this)) cachedWalkSpeed = p->WalkSpeedScale();
    adventure::Framework& fw = adventure::Framework::Of(GetWorld());
    fw.SetGlobal(globals::JumpInProgress, false);
    // The framework announces a chosen hotspot after every frame hook has
    // seen the press (see Framework.h), so the pointer tracking below has
    // already cleared the old target when this sets the new one.
    engine::World* w = &GetWorld();
    // The listener needs just the world, as the record is shared. An announcement without a
    // hotspot leaves the recorded one in place; clearing is left to OnFrame.
    fw.HotspotInteraction().AddOwned(this, [w](adventure::Hotspot* h, int) {
        if (h) JumpRecord::Of(*w).targetHotspot = h;
    });
}

// ---------------------------------------------------------------- pointing

void PlayerJumpAnimation::OnFrame() {
    engine::World& w = GetWorld();
    adventure::Framework& fw = adventure::Framework::Of(w);
    const engine::Input& in = w.GetInput();
    const adventure::InputMethod method = fw.GetInputMethod();
    const bool pointer = method == adventure::InputMethod::MouseAndKeyboard || method == adventure::InputMethod::Touch;
    if (pointer && in.PointerPressed(0)) {
        // A new press replaces the old errand: the pending use is stopped and the hotspot
        // forgotten, or the ant would still use the old one on arrival. This happens during a jump
        // too, which is how a target is gathered for later.
        StopHotspotRoutine();
        JumpRecord::Of(w).targetHotspot.Reset();
        targetPosition = fw.ScreenToWorld(in.MousePosition());
    } else if (method == adventure::InputMethod::KeyboardOrController && in.ButtonPressed("InteractionA")) {
        const engine::Vec2 cursor = fw.GetCursor().ControllerPosition();
        char buf[64];
        std::snprintf(buf, sizeof buf, "cursor at %g %g", static_cast<double>(cursor.x), static_cast<double>(cursor.y));
        GetLog().Debug(buf);
        StopHotspotRoutine();
        JumpRecord::Of(w).targetHotspot.Reset();
        targetPosition = fw.ScreenToWorld(cursor);
    }
}

// ---------------------------------------------------------------- jumping

void PlayerJumpAnimation::AntJump(int speed) {
    GetLog().Debug("Jump");
    // A new jump starts over; the one it replaces has nothing to give back.
    StopAllRoutines();
    // StopAllRoutines has also ended any wait for a hotspot, so its handle must not linger.
    hotspotRoutine_ = {};
    if (adventure::PlayerCharacter* p = AntOf(*this)) p->SetWalkSpeedScale(static_cast<float>(speed));
    StartRoutine(Jump());
}

// Call it once per jump, since it moves the shared countdown and sets the clip and
// animationDuration besides returning the trigger. From 8, seven calls bring the count to 1 and
// give plain jumps; the eighth reaches 0, gives the fall and sets it back to 8. With fewer than
// two clips the source keeps the clip it has and the jump goes on.
std::string PlayerJumpAnimation::GetTriggerName() {
    JumpRecord& record = JumpRecord::Of(GetWorld());
    const bool enoughClips = audioClips.size() >= 2;
    if (!enoughClips) warnings_.Warn(*this, "audioClips needs two clips (a plain jump, a jump with a fall)");
    engine::AudioSource* src = audioSource.Get();
    record.jumpWithFallAfter -= 1;
    if (record.jumpWithFallAfter > 0) {
        if (src && enoughClips) src->SetClip(audioClips[0]);
        animationDuration = PlainDuration;
        return ant::JumpTrigger;
    }
    record.jumpWithFallAfter = JumpRecord::JumpsPerFall;
    animationDuration = FallDuration;
    if (src && enoughClips) src->SetClip(audioClips[1]);
    if (SteamBrambleon* stats = SteamBrambleon::InstanceIfAny(GetWorld())) stats->AddClumsy(1);
    return ant::JumpFallTrigger;
}

engine::Routine PlayerJumpAnimation::Jump() {
    adventure::Framework& fw = adventure::Framework::Of(GetWorld());
    jumping_ = true;
    fw.SetGlobal(globals::JumpInProgress, true);
    fw.SetGlobal(globals::AntOnGround, false);
    // Has to precede the trace line and the wait, which both use the animationDuration chosen
    // here.
    const std::string trigger = GetTriggerName();
    char line[96];
    std::snprintf(line, sizeof line, "%s, %.2f s", trigger == ant::JumpTrigger ? "plain" : "with a fall",
                  animationDuration);
    GetWorld().GetTrace().Add("jump begins on " + GetObject().Name() + ": " + line);
    FireAntTrigger(*this, antAnimator.Get(), "antAnimator", trigger, warnings_);
    if (engine::AudioSource* src = audioSource.Get())
        src->Play();
    else
        warnings_.Warn(*this, "audioSource is not set: the jump makes no sound");
    if (adventure::PlayerCharacter* p = AntOf(*this)) {
        p->SetIdleName("");
        p->SetWalkName("");
        p->SetRunName("");
    }
    // If the routine is stopped during this wait, the line below never runs; jumping_ then stays
    // true, which tells OnDisable to finish the jump.
    co_await engine::Seconds(animationDuration);
    EndJump(false);
}

// The gait goes back to the default names, whatever the ant used before the jump. The run scale
// needs no restoring because AntJump changes the walk scale alone.
void PlayerJumpAnimation::EndJump(bool cutShort) {
    adventure::Framework& fw = adventure::Framework::Of(GetWorld());
    jumping_ = false;
    fw.SetGlobal(globals::JumpInProgress, false);
    fw.SetGlobal(globals::AntOnGround, true);
    if (adventure::PlayerCharacter* p = AntOf(*this)) {
        p->SetWalkSpeedScale(cachedWalkSpeed);
        p->SetRunName(ant::Run);
        p->SetIdleName(ant::Idle);
        p->SetWalkName(ant::Walk);
        p->SetSpriteFacing(adventure::Facing::Left, false);
    }
    GetWorld().GetTrace().Add(std::string(cutShort ? "jump cut short on " : "jump ends on ") + GetObject().Name());
}

void PlayerJumpAnimation::OnDisable() {
    StopAllRoutines();
    hotspotRoutine_ = {};
    if (jumping_) EndJump(true);
}

// ---------------------------------------------------------------- walking on

void PlayerJumpAnimation::MoveToSavedPosition() {
    adventure::PlayerCharacter* p = AntOf(*this);
    if (!p) return;
    // The art faces left at a positive scale: what lies on the other side of
    // where the ant looks is behind it.
    const float s = p->SpriteObject().transform.Scale().x >= 0 ? 1.f : -1.f;
    // Facing left at x 5, a target at x 7 is behind and the ant stays; one at x 3 is ahead. An
    // equal x passes both tests. The test uses the point the player chose, even when the walk then
    // goes to a hotspot's marker.
    const float x = p->Position().x;
    if (s < 0 && x > targetPosition.x) return;
    if (s > 0 && x < targetPosition.x) return;
    adventure::Hotspot* hotspot = JumpRecord::Of(GetWorld()).targetHotspot.Get();
    engine::Object* marker = hotspot ? hotspot->WalkToMarker() : nullptr;
    p->MoveTo(marker ? marker->Position() : targetPosition, false);
    if (hotspot) {
        // A second call must not leave two routines waiting, or the hotspot would be used twice.
        StopHotspotRoutine();
        hotspotRoutine_ = StartRoutine(UseHotspotOnArrival());
    }
}

engine::Routine PlayerJumpAnimation::UseHotspotOnArrival() {
    for (;;) {
        adventure::PlayerCharacter* p = AntOf(*this);
        if (!p || !p->IsMovingAlongPath()) break;
        co_await engine::NextFrame();
    }
    // Cleared before the interaction runs, so a stop requested from within it finds no routine to
    // act on. The hotspot is read from the record only now, after the wait, so the latest choice
    // counts.
    hotspotRoutine_ = {};
    if (adventure::Hotspot* h = JumpRecord::Of(GetWorld()).targetHotspot.Get()) h->RunUseInteraction(-1);
}

void PlayerJumpAnimation::StopHotspotCoroutine() { StopHotspotRoutine(); }

void PlayerJumpAnimation::StopHotspotRoutine() {
    if (hotspotRoutine_) StopRoutine(hotspotRoutine_);
    hotspotRoutine_ = {};
}

}  // namespace game
