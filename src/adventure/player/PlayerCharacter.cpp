#include "adventure/player/PlayerCharacter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "adventure/Framework.h"
#include "adventure/player/WalkableArea.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"

namespace adventure {

using engine::Vec2;
using engine::Vec3;

namespace {
std::string Point(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g %g", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}
}  // namespace

void PlayerCharacter::Describe(engine::TypeBuilder<PlayerCharacter>& d) {
    // The framework moves the player before the game's components look at it,
    // so they all see this frame's movement.
    d.Order(-100);
    d.Field("walkSpeed", &PlayerCharacter::walkSpeed);
    d.Field("runSpeed", &PlayerCharacter::runSpeed);
    d.Field("walkSpeedScale", &PlayerCharacter::walkSpeedScale);
    d.Field("runSpeedScale", &PlayerCharacter::runSpeedScale);
    d.Field("idleName", &PlayerCharacter::idleName);
    d.Field("walkName", &PlayerCharacter::walkName);
    d.Field("runName", &PlayerCharacter::runName);
    d.Field("animator", &PlayerCharacter::animator);
    d.Field("spriteObject", &PlayerCharacter::spriteObject);
    d.Field("soundObject", &PlayerCharacter::soundObject);
    d.Field("walkSound", &PlayerCharacter::walkSound);
    d.Field("facing", &PlayerCharacter::facing);
    d.Handler("Halt", &PlayerCharacter::Halt);
    d.Handler("CancelWalkToHotspot", &PlayerCharacter::CancelWalkToHotspot);
    d.Handler("ResetToDefaultPlayer", &PlayerCharacter::ResetToDefaultPlayer);
}

PlayerCharacter* PlayerCharacter::Of(engine::World& world) { return world.FindFirst<PlayerCharacter>(); }

void PlayerCharacter::OnCreate() {
    if (!animator) animator = GetObject().FindInTree<engine::AnimationPlayer>(true);
    if (!spriteObject && animator) spriteObject = &animator->GetObject();
    // What the ant is seen doing is the first thing a replay has to show.
    if (auto* anim = animator.Get()) anim->traceStates = true;
    facing_ = facing;
    defaults_ = {walkSpeedScale, runSpeedScale, idleName, walkName, runName, walkSound, facing};
    ApplyFacing();
}

Vec3 PlayerCharacter::Position() const { return GetObject().Position(); }

void PlayerCharacter::SetPosition(Vec3 p) {
    if (moving_) Halt();
    GetObject().SetPosition(p);
}

void PlayerCharacter::MoveTo(Vec3 target, bool run) {
    DropHotspotTarget();
    const Vec3 here = Position();
    const WalkableArea* area = WalkableArea::Of(GetWorld().ActiveScene());
    path_ = area ? area->FindPath(here.XY(), target.XY()) : WalkableArea().FindPath(here.XY(), target.XY());
    running_ = run;
    moving_ = !path_.empty();
    direction_ = {};
    if (moving_) {
        if (GetWorld().GetTrace().Enabled())
            GetWorld().GetTrace().Add(std::string("player ") + (run ? "runs" : "walks") + " to " + Point(path_.back()));
        Advance(0);  // direction and facing right away, no distance yet
    }
}

Vec2 PlayerCharacter::GetMoveDirection() const { return moving_ ? direction_ : Vec2{}; }

Vec3 PlayerCharacter::Destination() const {
    Vec3 here = Position();
    if (path_.empty()) return here;
    return {path_.back().x, path_.back().y, here.z};
}

void PlayerCharacter::Halt() {
    DropHotspotTarget();
    if (!moving_) return;
    StopWalking();
    if (GetWorld().GetTrace().Enabled()) GetWorld().GetTrace().Add("player halted at " + Point(Position().XY()));
}

void PlayerCharacter::SetWalkToHotspotTarget(engine::Ref<engine::Component> hotspot, std::function<void()> onArrived) {
    hasHotspotTarget_ = true;
    hotspotTarget_ = hotspot;
    onArrived_ = std::move(onArrived);
}

void PlayerCharacter::CancelWalkToHotspot() { DropHotspotTarget(); }

void PlayerCharacter::DropHotspotTarget() {
    hasHotspotTarget_ = false;
    hotspotTarget_.Reset();
    onArrived_ = nullptr;
}

void PlayerCharacter::SetName(std::string& field, const char* which, const std::string& n) {
    if (field == n) return;
    field = n;  // into the field's own buffer: a name put back costs no allocation
    if (GetWorld().GetTrace().Enabled()) GetWorld().GetTrace().Add("player ", which, " name ", engine::Trace::Quoted{field});
}

void PlayerCharacter::SetScale(float& field, const char* which, float s) {
    if (field == s) return;
    field = s;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(s));
    GetWorld().GetTrace().Add(std::string("player ") + which + " scale " + buf);
}

float PlayerCharacter::CurrentSpeed() const {
    return running_ ? runSpeed * runSpeedScale : walkSpeed * walkSpeedScale;
}

void PlayerCharacter::SetSpriteFacing(Facing f, bool lock) {
    facing_ = f;
    facingLocked_ = lock;
    ApplyFacing();
}

engine::Object& PlayerCharacter::SpriteObject() const {
    if (engine::Object* o = spriteObject.Get()) return *o;
    return GetObject();
}

engine::AudioSource* PlayerCharacter::SoundSource() const {
    engine::Object* o = soundObject.Get();
    const uint64_t version = GetWorld().Lists().Version();
    // A tree on its way out loses its parts one by one before the version moves.
    if (o != sourceOn_ || sourceAt_ != version || (source_ && source_->IsDestroyed())) {
        source_ = o ? o->Find<engine::AudioSource>() : nullptr;
        sourceOn_ = o;
        sourceAt_ = version;
    }
    return source_;
}

void PlayerCharacter::ResetToDefaultPlayer() {
    Halt();
    running_ = false;
    SetWalkSpeedScale(defaults_.walkSpeedScale);
    SetRunSpeedScale(defaults_.runSpeedScale);
    SetIdleName(defaults_.idleName);
    SetWalkName(defaults_.walkName);
    SetRunName(defaults_.runName);
    walkSound = defaults_.walkSound;
    GetObject().transform.SetRotation({});
    SetSpriteFacing(defaults_.facing, false);
}

void PlayerCharacter::OnFrame() {
    if (moving_ && Framework::Of(GetWorld()).IsOn()) Advance(GetWorld().GetTime().step);
    if (!moving_ && hasHotspotTarget_) Arrive();
    Animate();
    Footsteps();
}

void PlayerCharacter::OnDisable() {
    if (auto* src = SoundSource(); src && footsteps_ && src->IsPlaying() && src->GetClip() == footsteps_) src->Stop();
    footsteps_ = nullptr;
}

void PlayerCharacter::Advance(double dt) {
    engine::Object& self = GetObject();
    Vec3 here = self.Position();
    double left = static_cast<double>(CurrentSpeed()) * dt;
    double x = here.x, y = here.y;
    while (!path_.empty()) {
        const Vec2 next = path_.front();
        const double dx = next.x - x, dy = next.y - y;
        const double d = std::hypot(dx, dy);
        if (d <= WalkableArea::Epsilon) {
            x = next.x;
            y = next.y;
            path_.erase(path_.begin());
            continue;
        }
        direction_ = {static_cast<float>(dx / d), static_cast<float>(dy / d)};
        if (left >= d) {
            // Land on the way point itself, so a path ends exactly where it says.
            x = next.x;
            y = next.y;
            left -= d;
            path_.erase(path_.begin());
            continue;
        }
        x += dx / d * left;
        y += dy / d * left;
        break;
    }
    self.SetPosition({static_cast<float>(x), static_cast<float>(y), here.z});
    if (!facingLocked_ && direction_.x != 0) {
        facing_ = direction_.x < 0 ? Facing::Left : Facing::Right;
        ApplyFacing();
    }
    if (path_.empty()) {
        StopWalking();
        if (GetWorld().GetTrace().Enabled())
            GetWorld().GetTrace().Add("player arrived at " + Point({static_cast<float>(x), static_cast<float>(y)}));
        if (hasHotspotTarget_) Arrive();
    }
}

void PlayerCharacter::Arrive() {
    // Clear first: what runs on arrival may well send the player off again.
    std::function<void()> fn = std::move(onArrived_);
    DropHotspotTarget();
    if (fn) fn();
}

void PlayerCharacter::StopWalking() {
    path_.clear();
    moving_ = false;
    direction_ = {};
}

void PlayerCharacter::ApplyFacing() {
    engine::Object& sprite = SpriteObject();
    engine::Vec3 s = sprite.transform.Scale();
    const float size = std::fabs(s.x);
    s.x = facing_ == Facing::Left ? size : -size;
    sprite.transform.SetScale(s);
}

void PlayerCharacter::Animate() {
    engine::AnimationPlayer* anim = animator.Get();
    if (!anim) return;
    // With the framework off the ant stands where its walk was halted, so it
    // must not walk on the spot either.
    const bool covering = moving_ && Framework::Of(GetWorld()).IsOn();
    const Gait gait = !covering ? Gait::Standing : (running_ ? Gait::Running : Gait::Walking);
    const std::string& name = gait == Gait::Standing ? idleName : (gait == Gait::Running ? runName : walkName);
    // An empty name means a one-shot animation of the game owns the ant: hands
    // off, speed included. Any other name holds the ant in its state every
    // frame (a state that already plays goes on), which is why the game
    // empties a name before its own animations.
    if (name.empty()) return;
    // Content without the state: say so once, and let the ant go on in the
    // state it is in rather than warn every frame.
    if (!anim->HasState(name)) {
        if (std::find(missingStates_.begin(), missingStates_.end(), name) == missingStates_.end()) {
            missingStates_.push_back(name);
            const engine::AnimationController* c = anim->GetController();
            GetLog().Warning("player character " + GetObject().Name() + ": no animation state \"" + name + "\"" +
                             (c ? " in controller \"" + c->name + "\"" : std::string(" (no controller)")));
        }
        return;
    }
    anim->speed = gait == Gait::Standing ? 1.0f : (gait == Gait::Running ? runSpeedScale : walkSpeedScale);
    anim->Play(name);
}

void PlayerCharacter::Footsteps() {
    engine::AudioSource* src = SoundSource();
    if (!src) {
        footsteps_ = nullptr;
        return;
    }
    // Steps only sound while the ant really covers ground: a fall or a pause
    // leaves it on its path at speed 0, and a switched-off source is the game's.
    const bool want = moving_ && walkSound && CurrentSpeed() > 0 && Framework::Of(GetWorld()).IsOn() &&
                      src->IsLiveAndEnabled();
    if (want) {
        if (footsteps_ != walkSound || !src->IsPlaying() || src->GetClip() != walkSound) {
            src->SetClip(walkSound);
            src->loop = true;
            src->Play();
            footsteps_ = walkSound;
        }
    } else if (footsteps_) {
        if (src->IsPlaying() && src->GetClip() == footsteps_) src->Stop();
        footsteps_ = nullptr;
    }
}

}  // namespace adventure
