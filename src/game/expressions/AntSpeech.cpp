/*
 * Shows one speech picture at a time through a coroutine that opens with a sound, waits, closes
 * with a sound and hides the picture. ShowSpeech first clears its own display, then the thought
 * bubble and the hint, and only then checks the number. canShowSpeech in the shared
 * ExpressionState is false while the coroutine runs and is set again by its end or by StopSpeech.
 */
#include "game/expressions/AntSpeech.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "game/expressions/AntBubble.h"
#include "game/expressions/ExpressionState.h"

namespace game {

void AntSpeech::Describe(engine::TypeBuilder<AntSpeech>& d) {
    d.Field("antTransform", &AntSpeech::antTransform)
        .Field("speechContent", &AntSpeech::speechContent)
        .Field("speechParent", &AntSpeech::speechParent)
        .Field("allSpeeches", &AntSpeech::allSpeeches)
        .Field("audioSource", &AntSpeech::audioSource)
        .Field("startAudioClip", &AntSpeech::startAudioClip)
        .Field("stopAudioClip", &AntSpeech::stopAudioClip)
        .Field("antBubble", &AntSpeech::antBubble)
        .Field("antHintsManager", &AntSpeech::antHintsManager)
        .Handler("ShowSpeech", &AntSpeech::ShowSpeech)
        .Handler("StopSpeech", &AntSpeech::StopSpeech);
}

bool AntSpeech::CanShowSpeech(engine::World& world) { return ExpressionState::Of(world).canShowSpeech; }

void AntSpeech::OnCreate() {
    ExpressionState::Of(GetWorld());
    if (!speechContent) GetLog().Warning("AntSpeech on " + GetObject().Name() + ": speechContent is not set, no speech is shown");
}

void AntSpeech::OnFrame() {
    engine::Object* from = antTransform.Get();
    engine::Object* parent = speechParent.Get();
    if (from && parent) parent->transform.SetRotation(from->transform.Rotation());
}

// Does by hand what the stopped coroutine can no longer do: hides the picture, clears showing_ and
// gives canShowSpeech back. It can be called with nothing showing; the trace is then left out.
void AntSpeech::StopSpeech() {
    StopAllRoutines();
    if (!showing_.empty())
        GetWorld().GetTrace().Add("speech " + showing_ + " cut short on " + GetObject().Name());
    showing_.clear();
    if (engine::SpriteRenderer* content = speechContent.Get()) content->GetObject().SetLive(false);
    ExpressionState::Of(GetWorld()).canShowSpeech = true;
}

// StopSpeech comes first because it stops every routine of the component, which would include one
// just started. StopThought does not call back here, so there is no recursion.
void AntSpeech::ShowSpeech(int index) {
    StopSpeech();
    if (AntBubble* bubble = antBubble.Get()) bubble->StopThought();
    StopHintOn(GetWorld(), antHintsManager.Get());
    // The sign is tested before the cast, as a negative index would turn into a huge size_t. An
    // empty entry counts as unknown too.
    const bool known = index >= 0 && static_cast<size_t>(index) < allSpeeches.size() &&
                       allSpeeches[static_cast<size_t>(index)];
    if (!known) {
        const std::string what = "AntSpeech on " + GetObject().Name() + ": no speech picture " + std::to_string(index);
        if (std::find(warned_.begin(), warned_.end(), what) == warned_.end()) {
            warned_.push_back(what);
            GetLog().Warning(what);
        }
        return;
    }
    // The coroutine uses speechContent without a test before its first wait, so it must not start
    // without one.
    if (!speechContent) return;
    showing_ = allSpeeches[static_cast<size_t>(index)]->name;
    GetWorld().GetTrace().Add("speech " + showing_ + " shown on " + GetObject().Name());
    StartRoutine(ShowSpeechCoroutine(index));
}

void AntSpeech::Play(const engine::AudioClip* clip) {
    engine::AudioSource* src = audioSource.Get();
    if (!src || !clip) return;
    src->SetClip(clip);
    src->Play();
}

// The closing sound plays GoTime before the picture is hidden, and showing_ is kept until then, so
// a stop during that time is still traced as cut short.
engine::Routine AntSpeech::ShowSpeechCoroutine(int index) {
    ExpressionState::Of(GetWorld()).canShowSpeech = false;
    engine::SpriteRenderer* picture = speechContent.Get();
    picture->sprite = allSpeeches[static_cast<size_t>(index)];
    // An authored animation on the picture grows it from nothing.
    picture->GetObject().transform.SetScale(engine::Vec3{0, 0, 0});
    picture->GetObject().SetLive(true);
    Play(startAudioClip);
    co_await engine::Seconds(ShowTime);

    Play(stopAudioClip);
    co_await engine::Seconds(GoTime);

    // Looked up again rather than through the pointer above, because the picture may have gone
    // during the waits.
    if (speechContent) speechContent->GetObject().SetLive(false);
    GetWorld().GetTrace().Add("speech " + showing_ + " hidden on " + GetObject().Name());
    showing_.clear();
    GetLog().Debug("Speech Showed");
    ExpressionState::Of(GetWorld()).canShowSpeech = true;
}

}  // namespace game
