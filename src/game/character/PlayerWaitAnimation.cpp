#include "game/character/PlayerWaitAnimation.h"

#include "adventure/Framework.h"
#include "adventure/player/PlayerCharacter.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "game/character/AntNames.h"
#include "game/shell/Vocabulary.h"

namespace game {

const char* IdleTypeName(IdleTypes t) {
    switch (t) {
        case IdleTypes::IdleD: return "IdleD";
        case IdleTypes::IdleU: return "IdleU";
        case IdleTypes::IdleDL: return "IdleDL";
        case IdleTypes::IdleUL: return "IdleUL";
        case IdleTypes::All: return "All";
    }
    return "All";
}

void PlayerWaitAnimation::Describe(engine::TypeBuilder<PlayerWaitAnimation>& d) {
    d.Field("antSprite", &PlayerWaitAnimation::antSprite)
        .Field("antAnimator", &PlayerWaitAnimation::antAnimator)
        .Field("waitTime", &PlayerWaitAnimation::waitTime)
        .Field("audioSource", &PlayerWaitAnimation::audioSource)
        .Field("audioClips", &PlayerWaitAnimation::audioClips)
        .Field("triggersNamesIdleD", &PlayerWaitAnimation::triggersNamesIdleD)
        .Field("triggersNamesIdleDL", &PlayerWaitAnimation::triggersNamesIdleDL)
        .Field("triggersNamesIdleU", &PlayerWaitAnimation::triggersNamesIdleU)
        .Field("triggersNamesIdleUL", &PlayerWaitAnimation::triggersNamesIdleUL)
        // Working values, described so that scenarios can read them.
        .Field("timeFromLastAction", &PlayerWaitAnimation::timeFromLastAction)
        .Field("cachedAntIdle", &PlayerWaitAnimation::cachedAntIdle);
}

void PlayerWaitAnimation::OnCreate() {
    InitAvailableTriggers(IdleTypes::All);
    for (const engine::AudioClip* clip : audioClips)
        if (clip) availableAudioClips.emplace(clip->name, clip);
}

void PlayerWaitAnimation::InitAvailableTriggers(IdleTypes type) {
    switch (type) {
        case IdleTypes::IdleD: availableAnimatorTriggers[IdleTypeName(type)] = triggersNamesIdleD; break;
        case IdleTypes::IdleU: availableAnimatorTriggers[IdleTypeName(type)] = triggersNamesIdleU; break;
        case IdleTypes::IdleDL: availableAnimatorTriggers[IdleTypeName(type)] = triggersNamesIdleDL; break;
        case IdleTypes::IdleUL: availableAnimatorTriggers[IdleTypeName(type)] = triggersNamesIdleUL; break;
        case IdleTypes::All:
            availableAnimatorTriggers.clear();
            for (IdleTypes t : {IdleTypes::IdleD, IdleTypes::IdleDL, IdleTypes::IdleU, IdleTypes::IdleUL})
                InitAvailableTriggers(t);
            break;
    }
}

const std::vector<std::string>& PlayerWaitAnimation::AvailableTriggers(IdleTypes type) const {
    static const std::vector<std::string> none;
    auto it = availableAnimatorTriggers.find(IdleTypeName(type));
    return it == availableAnimatorTriggers.end() ? none : it->second;
}

IdleTypes PlayerWaitAnimation::GetCurrentIdleType() const {
    const engine::SpriteRenderer* sprite = antSprite.Get();
    const std::string frame = sprite ? sprite->SpriteName() : std::string();
    if (frame.find("Idle_D_") != std::string::npos) return IdleTypes::IdleD;
    if (frame.find("Idle_DL_") != std::string::npos) return IdleTypes::IdleDL;
    if (frame.find("Idle_U_") != std::string::npos) return IdleTypes::IdleU;
    return IdleTypes::IdleUL;
}

bool PlayerWaitAnimation::SwitchedOff() const {
    engine::World& w = GetWorld();
    if (w.ActiveSceneName() != scenes::FirstLocation) return false;
    return adventure::Framework::Of(w).GetLocal(locals::FirstLocationNoFidgets).value_or(false);
}

void PlayerWaitAnimation::OnFrame() {
    engine::World& w = GetWorld();
    const adventure::Framework& fw = adventure::Framework::Of(w);
    if (w.GetInput().PointerPressed(0) || fw.GetGameState() == adventure::GameState::Cutscene || SwitchedOff()) {
        Interrupt();
        return;
    }
    const engine::SpriteRenderer* sprite = antSprite.Get();
    if (!sprite || sprite->SpriteName().find(IdleFrameMark) == std::string::npos) return;
    timeFromLastAction += w.GetTime().step;
    // "More than" the wait, not a sum of frame steps a rounding error above it.
    if (timeFromLastAction <= static_cast<double>(waitTime) + 1e-9) return;
    timeFromLastAction = 0;
    StopAllRoutines();
    // A fidget still under way gives its idle name back before the next one
    // saves it, or the ant would be left without one.
    if (routine_) SetMainController();
    const engine::RoutineHandle h = StartRoutine(TryToShowAnimation());
    routine_ = IsRoutineRunning(h) ? h : engine::RoutineHandle{};
}

void PlayerWaitAnimation::OnDisable() {
    StopAllRoutines();
    if (auto* src = audioSource.Get()) src->Stop();
    SetMainController();
}

void PlayerWaitAnimation::Interrupt() {
    StopAllRoutines();
    if (auto* src = audioSource.Get()) src->Stop();
    SetMainController();
}

void PlayerWaitAnimation::SetMainController() {
    timeFromLastAction = 0;
    if (routine_)
        if (adventure::PlayerCharacter* p = AntOf(*this)) p->SetIdleName(cachedAntIdle);
    routine_ = {};
    if (!fidget_.empty())
        GetWorld().GetTrace().Add("fidget " + fidget_ + " cancelled on " + GetObject().Name());
    fidget_.clear();
}

engine::Routine PlayerWaitAnimation::TryToShowAnimation() {
    const IdleTypes type = GetCurrentIdleType();
    const std::string key = IdleTypeName(type);
    const std::vector<std::string>& list = availableAnimatorTriggers[key];
    const std::string on = " on " + GetObject().Name();
    if (list.empty()) {
        GetWorld().GetTrace().Add("fidget none" + on + " (" + key + ")");
        co_return;
    }
    timeFromLastAction = FidgetOnGuard;
    const size_t n = static_cast<size_t>(GetWorld().Rng().RangeInt(0, static_cast<int>(list.size())));
    fidget_ = list[n];
    GetWorld().GetTrace().Add("fidget " + fidget_ + " begins" + on + " (" + key + ")");
    if (auto it = availableAudioClips.find(fidget_); it != availableAudioClips.end())
        if (engine::AudioSource* src = audioSource.Get()) {
            src->SetClip(it->second);
            src->Play();
        }
    co_await engine::Seconds(SoundLead);

    if (adventure::PlayerCharacter* p = AntOf(*this)) {
        cachedAntIdle = p->IdleName();
        p->SetIdleName("");
    }
    engine::AnimationPlayer* anim = antAnimator.Get();
    const bool fired = FireAntTrigger(*this, anim, "antAnimator", fidget_, warnings_);
    co_await engine::Seconds(SettleTime);

    if (fired && !anim->HasState(ant::EmptyState, 0))
        warnings_.Warn(*this, std::string("the controller of antAnimator has no state \"") + ant::EmptyState +
                                  "\" on its first layer: a fidget ends after its trigger");
    else if (fired)
        while (antAnimator && !antAnimator->InState(ant::EmptyState, 0)) {
            co_await engine::NextFrame();
        }

    GetWorld().GetTrace().Add("fidget " + fidget_ + " ends" + on);
    fidget_.clear();
    SetMainController();
    // Looked up again: the list is the map's own, and time has passed.
    std::vector<std::string>& left = availableAnimatorTriggers[key];
    if (n < left.size()) left.erase(left.begin() + static_cast<std::ptrdiff_t>(n));
    if (left.empty()) InitAvailableTriggers(type);
}

}  // namespace game
