/*
 * Counts idle time in OnFrame and, once the wait is over, runs a coroutine that picks a trigger
 * name, plays the clip of that name, fires the trigger and waits for the animator to settle. The
 * names still to play sit in one list per direction; a fidget that runs to its end takes its name
 * out, and an emptied list is filled again. routine_ marks a fidget under way and decides whether
 * SetMainController hands the saved idle name back. The lists and the clip map are built in
 * OnCreate from the described fields, so those must be filled before it runs.
 */
#include "game/character/PlayerWaitAnimation.h"

#include <algorithm>

#include "adventure/Framework.h"
#include "adventure/player/PlayerCharacter.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "game/character/AntNames.h"
#include "game/shell/Vocabulary.h"

namespace game {

// The result is the key into availableAnimatorTriggers, so the lists are filled and looked up
// under the same text. The return after the switch covers a value outside the enumeration.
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
    // Room for every name a cycle can set aside, made before play.
    size_t longest = 0;
    for (const auto* names : {&triggersNamesIdleD, &triggersNamesIdleDL, &triggersNamesIdleU, &triggersNamesIdleUL}) {
        // Adds up over the four lists: sizes 2, 1, 3 and 0 ask for at least 6 places in the end,
        // enough even if every name were set aside at once.
        spareNames_.reserve(spareNames_.capacity() + names->size());
        for (const std::string& name : *names) longest = std::max(longest, name.size());
    }
    // With room for the longest name, copying a chosen name into fidget_ needs no allocation.
    fidget_.reserve(longest);
    InitAvailableTriggers(IdleTypes::All);
    // Empty entries are skipped, and when two clips share a name the first one stays, as emplace
    // does not overwrite.
    for (const engine::AudioClip* clip : audioClips)
        if (clip) availableAudioClips.emplace(clip->name, clip);
}

// The names of fidgets played in a cycle are kept aside and written over at
// the refill, so that a cycle of fidgets costs no allocation.
void PlayerWaitAnimation::Refill(std::vector<std::string>& list, const std::vector<std::string>& from) {
    // The old strings are moved, not dropped, because their buffers are what the loop below
    // reuses.
    for (std::string& name : list) spareNames_.push_back(std::move(name));
    list.clear();
    for (const std::string& name : from) {
        // The tightest that holds it, so that a short name takes no long one's room.
        auto roomy = spareNames_.end();
        // With spare capacities 15, 22 and 30 and a name of 20 characters, 15 is too small, 22 is
        // taken and 30 is passed over as looser.
        for (auto it = spareNames_.begin(); it != spareNames_.end(); ++it)
            if (it->capacity() >= name.size() && (roomy == spareNames_.end() || it->capacity() < roomy->capacity()))
                roomy = it;
        if (roomy == spareNames_.end()) {
            list.push_back(name);
            continue;
        }
        list.push_back(std::move(*roomy));
        spareNames_.erase(roomy);
        // The moved string has capacity for the name, so this copy writes into the buffer it
        // already owns.
        list.back() = name;
    }
}

// Each single type restores its full list, whatever is left of the cycle. All empties the map and
// then calls this method again for the four directions; no list is made under "All" itself.
void PlayerWaitAnimation::InitAvailableTriggers(IdleTypes type) {
    switch (type) {
        case IdleTypes::IdleD: Refill(availableAnimatorTriggers[IdleTypeName(type)], triggersNamesIdleD); break;
        case IdleTypes::IdleU: Refill(availableAnimatorTriggers[IdleTypeName(type)], triggersNamesIdleU); break;
        case IdleTypes::IdleDL: Refill(availableAnimatorTriggers[IdleTypeName(type)], triggersNamesIdleDL); break;
        case IdleTypes::IdleUL: Refill(availableAnimatorTriggers[IdleTypeName(type)], triggersNamesIdleUL); break;
        case IdleTypes::All:
            availableAnimatorTriggers.clear();
            for (IdleTypes t : {IdleTypes::IdleD, IdleTypes::IdleDL, IdleTypes::IdleU, IdleTypes::IdleUL})
                InitAvailableTriggers(t);
            break;
    }
}

// Uses find rather than the map's operator[], so that asking adds no entry. The static empty
// vector gives the returned reference something that outlives the call.
const std::vector<std::string>& PlayerWaitAnimation::AvailableTriggers(IdleTypes type) const {
    static const std::vector<std::string> none;
    auto it = availableAnimatorTriggers.find(IdleTypeName(type));
    return it == availableAnimatorTriggers.end() ? none : it->second;
}

// The underscore after the letters keeps the marks apart: "AntIdle_DL_03" does not contain
// "Idle_D_", so the order of the tests is free. A missing sprite or a frame with none of the three
// marks counts as IdleUL.
IdleTypes PlayerWaitAnimation::GetCurrentIdleType() const {
    const engine::SpriteRenderer* sprite = antSprite.Get();
    static const std::string none;
    const std::string& frame = sprite ? sprite->SpriteName() : none;
    if (frame.find("Idle_D_") != std::string::npos) return IdleTypes::IdleD;
    if (frame.find("Idle_DL_") != std::string::npos) return IdleTypes::IdleDL;
    if (frame.find("Idle_U_") != std::string::npos) return IdleTypes::IdleU;
    return IdleTypes::IdleUL;
}

// The local variable is read only while the first location is the active scene; an unset one
// counts as false.
bool PlayerWaitAnimation::SwitchedOff() const {
    engine::World& w = GetWorld();
    if (w.ActiveSceneName() != scenes::FirstLocation) return false;
    return adventure::Framework::Of(w).GetLocal(locals::FirstLocationNoFidgets).value_or(false);
}

void PlayerWaitAnimation::OnFrame() {
    engine::World& w = GetWorld();
    const adventure::Framework& fw = adventure::Framework::Of(w);
    // These conditions are tested on each frame, so a long cutscene keeps the count at 0 and the
    // full wait begins after it.
    if (w.GetInput().PointerPressed(0) || fw.GetGameState() == adventure::GameState::Cutscene || SwitchedOff()) {
        Interrupt();
        return;
    }
    const engine::SpriteRenderer* sprite = antSprite.Get();
    // Returning before the addition is what makes the count pause, not restart, on other frames.
    if (!sprite || sprite->SpriteName().find(IdleFrameMark) == std::string::npos) return;
    timeFromLastAction += w.GetTime().step;
    // "More than" the wait, not a sum of frame steps a rounding error above it.
    if (timeFromLastAction <= static_cast<double>(waitTime) + 1e-9) return;
    // Set before the routine starts, so that a direction without fidgets is tried again only after
    // another full wait.
    timeFromLastAction = 0;
    // This leaves routine_ as it was, which is how the next test can still tell that a fidget was
    // cut off.
    StopAllRoutines();
    // A fidget still under way gives its idle name back before the next one
    // saves it, or the ant would be left without one.
    if (routine_) SetMainController();
    const engine::RoutineHandle h = StartRoutine(TryToShowAnimation());
    // With an empty list the routine returns without waiting; its handle is then not kept, or
    // IsFidgeting would report a fidget that never began.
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

// Shared by the normal end and by each way of cutting a fidget short. Without a routine_ the
// player's idle name is left alone, so Interrupt can call this frame after frame. A fidget_ still
// set here means the fidget did not finish, hence the "cancelled" trace.
void PlayerWaitAnimation::SetMainController() {
    timeFromLastAction = 0;
    if (routine_)
        if (adventure::PlayerCharacter* p = AntOf(*this)) p->SetIdleName(cachedAntIdle);
    routine_ = {};
    if (!fidget_.empty() && GetWorld().GetTrace().Enabled())
        GetWorld().GetTrace().Add("fidget ", fidget_, " cancelled on ", GetObject().Name());
    fidget_.clear();
}

engine::Routine PlayerWaitAnimation::TryToShowAnimation() {
    const IdleTypes type = GetCurrentIdleType();
    const std::string key = IdleTypeName(type);
    const std::vector<std::string>& list = availableAnimatorTriggers[key];
    engine::Trace& trace = GetWorld().GetTrace();
    if (list.empty()) {
        if (trace.Enabled()) trace.Add("fidget none on ", GetObject().Name(), " (", key, ")");
        co_return;
    }
    // Starts the count below zero: with a waitTime of 5, more than 15 seconds of idle frames must
    // add up before OnFrame replaces a fidget that is still under way.
    timeFromLastAction = FidgetOnGuard;
    const size_t n = static_cast<size_t>(GetWorld().Rng().RangeInt(0, static_cast<int>(list.size())));
    // A copy, because the list may be refilled and its strings written over while this routine
    // waits.
    fidget_ = list[n];
    if (trace.Enabled()) trace.Add("fidget ", fidget_, " begins on ", GetObject().Name(), " (", key, ")");
    if (auto it = availableAudioClips.find(fidget_); it != availableAudioClips.end())
        if (engine::AudioSource* src = audioSource.Get()) {
            src->SetClip(it->second);
            src->Play();
        }
    co_await engine::Seconds(SoundLead);

    if (adventure::PlayerCharacter* p = AntOf(*this)) {
        // Saved before it is emptied; SetMainController puts it back.
        cachedAntIdle = p->IdleName();
        p->SetIdleName("");
    }
    engine::AnimationPlayer* anim = antAnimator.Get();
    const bool fired = FireAntTrigger(*this, anim, "antAnimator", fidget_, warnings_);
    co_await engine::Seconds(SettleTime);

    // The animator is touched only if the trigger fired. Without this state the loop below would
    // have nothing to wait for, so the fidget ends here with a warning.
    if (fired && !anim->HasState(ant::EmptyState, 0))
        warnings_.Warn(*this, std::string("the controller of antAnimator has no state \"") + ant::EmptyState +
                                  "\" on its first layer: a fidget ends after its trigger");
    else if (fired)
        while (antAnimator && !antAnimator->InState(ant::EmptyState, 0)) {
            co_await engine::NextFrame();
        }

    if (GetWorld().GetTrace().Enabled()) GetWorld().GetTrace().Add("fidget ", fidget_, " ends on ", GetObject().Name());
    // Cleared before SetMainController, which would otherwise trace a finished fidget as
    // cancelled.
    fidget_.clear();
    SetMainController();
    // Looked up again: the list is the map's own, and time has passed.
    std::vector<std::string>& left = availableAnimatorTriggers[key];
    // The name is taken out only now, so a fidget cut short stays in the cycle. The bound is
    // checked because the list may have changed during the waits.
    if (n < left.size()) {
        spareNames_.push_back(std::move(left[n]));
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The new cycle holds every name again, including the one just played, so that one can come up
    // twice in a row across the refill.
    if (left.empty()) InitAvailableTriggers(type);
}

}  // namespace game
