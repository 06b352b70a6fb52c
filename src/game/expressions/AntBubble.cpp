/*
 * Shows thought pictures through one coroutine per display and keeps a list of target thoughts as
 * text in the preferences. Both the requested and the random path first stop the speech, the hint
 * and the thought under way, then go through StartDisplay, which checks the number and starts the
 * coroutine. A second routine, Timer, drives the random path; since StopThought stops every
 * routine of the component, it starts Timer anew. showing_ follows the picture, while
 * canShowBubble in the shared ExpressionState stays false until the closing sound.
 */
#include "game/expressions/AntBubble.h"

#include <algorithm>
#include <charconv>

#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/expressions/AntSpeech.h"
#include "game/expressions/ExpressionState.h"
#include "game/shell/Vocabulary.h"

namespace game {

void AntBubble::Describe(engine::TypeBuilder<AntBubble>& d) {
    d.Field("antTransform", &AntBubble::antTransform)
        .Field("bubbleAnimator", &AntBubble::bubbleAnimator)
        .Field("bubbleContent", &AntBubble::bubbleContent)
        .Field("bubbleParent", &AntBubble::bubbleParent)
        .Field("allThoughts", &AntBubble::allThoughts)
        .Field("audioSource", &AntBubble::audioSource)
        .Field("startAudioClip", &AntBubble::startAudioClip)
        .Field("stopAudioClip", &AntBubble::stopAudioClip)
        .Field("antSpeech", &AntBubble::antSpeech)
        .Field("antHintsManager", &AntBubble::antHintsManager)
        .Handler("ShowThought", &AntBubble::ShowThought)
        .Handler("StopThought", &AntBubble::StopThought)
        .Handler("AddThoughtToTargetList", &AntBubble::AddThoughtToTargetList)
        .Handler("RemoveThoughtFromTargetList", &AntBubble::RemoveThoughtFromTargetList)
        .Handler("ShowRandomTargetThought", &AntBubble::ShowRandomTargetThought);
}

// The break goes before each number but the first: {3, 7} becomes "3\n7", and an empty list
// becomes an empty text.
std::string AntBubble::JoinThoughts(const std::vector<int>& list) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) text += '\n';
        text += std::to_string(list[i]);
    }
    return text;
}

std::vector<int> AntBubble::SplitThoughts(const std::string& text) {
    std::vector<int> list;
    size_t from = 0;
    // The <= lets an empty text through once, as one empty piece that is skipped. For "3\n7", of
    // size 3, the pieces start at 0 and 2; from then becomes 4 and the loop ends.
    while (from <= text.size()) {
        size_t to = text.find('\n', from);
        if (to == std::string::npos) to = text.size();
        const std::string piece = text.substr(from, to - from);
        int value = 0;
        const char* end = piece.data() + piece.size();
        // A piece that is no number (a hand-edited store) is left out rather
        // than taken for thought 0.
        if (!piece.empty()) {
            auto [p, ec] = std::from_chars(piece.data(), end, value);
            // The whole piece must be read: "12x" stops before its end and is dropped, and so is a
            // number too large for int.
            if (ec == std::errc() && p == end) list.push_back(value);
        }
        from = to + 1;
    }
    return list;
}

std::vector<int> AntBubble::TargetThoughtsList(engine::World& world) {
    return SplitThoughts(world.Prefs().GetString(TargetListKey, ""));
}

void AntBubble::SetTargetThoughtsList(engine::World& world, const std::vector<int>& list) {
    world.Prefs().SetString(TargetListKey, JoinThoughts(list));
}

bool AntBubble::CanShowBubble(engine::World& world) { return ExpressionState::Of(world).canShowBubble; }

bool AntBubble::IsShowing() const { return !showing_.empty(); }

// A number already in the list is not added again, and the store is then not written. Whether the
// number has a picture is not checked here but in StartDisplay.
void AntBubble::AddThoughtToTargetList(int value) {
    std::vector<int> list = TargetThoughtsList(GetWorld());
    if (std::find(list.begin(), list.end(), value) != list.end()) return;
    list.push_back(value);
    SetTargetThoughtsList(GetWorld(), list);
}

void AntBubble::RemoveThoughtFromTargetList(int value) {
    std::vector<int> list = TargetThoughtsList(GetWorld());
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return;
    list.erase(it);
    SetTargetThoughtsList(GetWorld(), list);
}

void AntBubble::OnCreate() {
    ExpressionState::Of(GetWorld());
    if (!bubbleContent) GetLog().Warning("AntBubble on " + GetObject().Name() + ": bubbleContent is not set, no thought is shown");
    StartRoutine(Timer());
}

void AntBubble::OnFrame() {
    engine::Object* from = antTransform.Get();
    engine::SpriteRenderer* parent = bubbleParent.Get();
    if (from && parent) parent->GetObject().transform.SetRotation(from->transform.Rotation());
}

// When a thought is due, ShowRandomTargetThought calls StopThought, which stops this routine too
// and starts a new Timer. The loop itself goes round only when that call returns early.
engine::Routine AntBubble::Timer() {
    for (;;) {
        co_await engine::Seconds(TimerPeriod);
        ShowRandomTargetThought();
    }
}

// Also the way to prepare for a new display, so it must come before StartDisplay, whose routine it
// would otherwise stop.
void AntBubble::StopThought() {
    StopAllRoutines();
    // Restarts the wait, so a random thought comes no sooner than a full TimerPeriod after the
    // last stop.
    StartRoutine(Timer());
    if (!showing_.empty())
        GetWorld().GetTrace().Add("thought " + showing_ + " cut short on " + GetObject().Name());
    showing_.clear();
    if (engine::SpriteRenderer* content = bubbleContent.Get()) content->GetObject().SetLive(false);
    if (engine::AnimationPlayer* frame = bubbleAnimator.Get()) {
        frame->GetObject().SetLive(false);
        // The object has to end up live, because the coroutine fires its trigger without switching
        // it on.
        frame->GetObject().SetLive(true);
    }
    // A stopped coroutine never reaches its own last line, so the flag is given back here.
    ExpressionState::Of(GetWorld()).canShowBubble = true;
}

// StopSpeech does not call back into this class, so the two can stop each other without recursion.
// A number without a picture still ends what was showing.
void AntBubble::ShowThought(int index) {
    StopThought();
    if (AntSpeech* speech = antSpeech.Get()) speech->StopSpeech();
    StopHintOn(GetWorld(), antHintsManager.Get());
    StartDisplay(index, false);
}

// The tests come before the stops, so a random thought that is not due leaves a running speech,
// hint or thought untouched.
void AntBubble::ShowRandomTargetThought() {
    engine::World& world = GetWorld();
    if (!adventure::Framework::Of(world).GetGlobal(TargetThoughtsGlobal)) return;
    std::vector<int> candidates = TargetThoughtsList(world);
    if (candidates.empty()) return;
    if (world.ActiveSceneName().find(scenes::LocationMark) == std::string::npos) return;
    if (AntSpeech* speech = antSpeech.Get()) speech->StopSpeech();
    StopThought();
    StopHintOn(world, antHintsManager.Get());
    ExpressionState& shared = ExpressionState::Of(world);
    // With {4, 9} and 9 shown last, only 4 is left to pick. A single candidate is kept even if it
    // was the last one, so the range below is never empty.
    if (candidates.size() > 1) {
        auto last = std::find(candidates.begin(), candidates.end(), shared.lastShownRandomThought);
        if (last != candidates.end()) candidates.erase(last);
    }
    const int pick = candidates[static_cast<size_t>(world.Rng().RangeInt(0, static_cast<int>(candidates.size())))];
    // Kept in the shared state, not in the component. ShowThought does not set it, so requested
    // thoughts have no effect on the next pick.
    shared.lastShownRandomThought = pick;
    StartDisplay(pick, true);
}

bool AntBubble::HasThought(int index) {
    if (index >= 0 && static_cast<size_t>(index) < allThoughts.size() && allThoughts[static_cast<size_t>(index)])
        return true;
    // The text includes the number and serves as the key in warned_, so each missing number is
    // reported once per component.
    const std::string what = "AntBubble on " + GetObject().Name() + ": no thought picture " + std::to_string(index);
    if (std::find(warned_.begin(), warned_.end(), what) == warned_.end()) {
        warned_.push_back(what);
        GetLog().Warning(what);
    }
    return false;
}

void AntBubble::StartDisplay(int index, bool random) {
    // A number without a picture shows nothing: the content is wrong, the
    // game goes on.
    if (!HasThought(index) || !bubbleContent) return;
    // Set before the coroutine starts, which relies on the checks above and uses the picture and
    // bubbleContent without testing them again.
    showing_ = allThoughts[static_cast<size_t>(index)]->name;
    GetWorld().GetTrace().Add("thought " + showing_ + " shown on " + GetObject().Name() + (random ? " (random)" : ""));
    StartRoutine(ShowThoughtCoroutine(index));
}

void AntBubble::Play(const engine::AudioClip* clip) {
    engine::AudioSource* src = audioSource.Get();
    if (!src || !clip) return;
    src->SetClip(clip);
    src->Play();
}

// Takes about 7.5 seconds: 0.2 and 0.5 before the fade, roughly 1 to fade in, 4.5 at full
// strength, roughly 1 to fade out and 0.3 before the closing sound.
engine::Routine AntBubble::ShowThoughtCoroutine(int index) {
    ExpressionState::Of(GetWorld()).canShowBubble = false;
    if (engine::AnimationPlayer* frame = bubbleAnimator.Get()) frame->FireTrigger(ShowTrigger);
    engine::SpriteRenderer* picture = bubbleContent.Get();
    picture->sprite = allThoughts[static_cast<size_t>(index)];
    // Fully transparent at first, so the picture can be live before the fade in.
    picture->color = engine::Color{1, 1, 1, 0};
    picture->GetObject().SetLive(true);
    co_await engine::Seconds(0.2);

    Play(startAudioClip);
    co_await engine::Seconds(0.5);

    // Alpha grows by the seconds of each frame: at a step of 0.02 it takes about 50 frames.
    // bubbleContent is tested again after each wait, as it may be gone by then.
    while (bubbleContent && bubbleContent->color.a < 1) {
        bubbleContent->color.a += static_cast<float>(GetWorld().GetTime().step);
        co_await engine::NextFrame();
    }
    co_await engine::Seconds(4.5);

    while (bubbleContent && bubbleContent->color.a > 0) {
        bubbleContent->color.a -= static_cast<float>(GetWorld().GetTime().step);
        co_await engine::NextFrame();
    }
    if (bubbleContent) bubbleContent->GetObject().SetLive(false);
    GetWorld().GetTrace().Add("thought " + showing_ + " hidden on " + GetObject().Name());
    // From here IsShowing is false while canShowBubble stays false for another 0.3 seconds; a stop
    // in that time leaves no "cut short" trace.
    showing_.clear();
    co_await engine::Seconds(0.3);

    Play(stopAudioClip);
    GetLog().Debug("Thought Showed");
    ExpressionState::Of(GetWorld()).canShowBubble = true;
}

}  // namespace game
