/*
 * Plays a sound while a sprite renderer shows a named frame, and stops a sound component while the
 * player character walks along a path. The frame sound's volume is kept in the preferences:
 * OnStart reads it back, and a finished save or a change of the effects volume writes it. A source
 * volume of 0 doubles as the switched-off state for ChangeVolumeState.
 */
#include "game/character/PlayCharacterSound.h"

#include "adventure/Framework.h"
#include "adventure/player/PlayerCharacter.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/media/SpriteRenderer.h"
#include "game/shell/GameEvents.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/Vocabulary.h"

namespace game {

void PlayCharacterSound::Describe(engine::TypeBuilder<PlayCharacterSound>& d) {
    d.Field("character", &PlayCharacterSound::character)
        .Field("characterSound", &PlayCharacterSound::characterSound)
        .Field("frameName", &PlayCharacterSound::frameName)
        // Working values, described so that scenarios can read them.
        .Field("cachedVolume", &PlayCharacterSound::cachedVolume)
        .Handler("EnableVolume", &PlayCharacterSound::EnableVolume)
        .Handler("DisableVolume", &PlayCharacterSound::DisableVolume)
        .Handler("ChangeVolumeState", &PlayCharacterSound::ChangeVolumeState);
}

// Built from the frame name alone, so components with the same `frameName` share one stored
// volume.
std::string PlayCharacterSound::VolumeKey() const { return keys::CharacterSound + frameName; }
std::string PlayCharacterSound::SavedKey() const { return VolumeKey() + keys::CharacterSoundSaved; }

void PlayCharacterSound::OnCreate() {
    engine::AudioSource* src = characterSound.Get();
    // A silent or missing source counts as 1, since EnableVolume multiplies by this value and a 0
    // would keep the sound off for good.
    cachedVolume = src && src->volume != 0 ? src->volume : 1.f;
    GameEvents::Of(GetWorld()).effectsVolumeChanged.Subscribe(*this, [this](float) { OnSFXVolumeChanged(); });
}

void PlayCharacterSound::OnEnable() {
    // The handle is kept for OnDisable to remove, so a save that finishes while the component is
    // disabled stores nothing here.
    saved_ = adventure::Framework::Of(GetWorld()).FinishedSaving().AddOwned(this, [this] { OnGameSaved(); });
}

void PlayCharacterSound::OnDisable() {
    adventure::Framework::Of(GetWorld()).FinishedSaving().Remove(saved_);
    saved_ = 0;
}

void PlayCharacterSound::OnStart() {
    engine::World& w = GetWorld();
    // The separate flag tells a stored volume of 0 from one never stored; without it the default
    // of 0 would mute a sound on its first run.
    if (w.Prefs().GetInt(SavedKey(), 0) == 1) SetVolume(w.Prefs().GetFloat(VolumeKey(), 0.f));
}

void PlayCharacterSound::OnFrame() {
    const engine::SpriteRenderer* r = character.Get();
    // Checked before the source and its clip, so the warnings below come only once the frame is
    // really on show.
    if (!r || !r->sprite || !r->IsLiveAndEnabled() || r->SpriteName() != frameName) return;
    engine::AudioSource* src = characterSound.Get();
    if (!src) {
        warnings_.Warn(*this, "characterSound is not set: frame \"" + frameName + "\" makes no sound");
        return;
    }
    if (!src->GetClip()) {
        warnings_.Warn(*this, "characterSound on " + src->GetObject().Name() + " has no clip: frame \"" + frameName +
                                  "\" makes no sound");
        return;
    }
    GetWorld().GetTrace().Add("frame sound " + frameName + " on " + GetObject().Name());
    src->Play();
}

void PlayCharacterSound::SetVolume(float v) {
    if (engine::AudioSource* src = characterSound.Get()) src->volume = v;
}

void PlayCharacterSound::OnSFXVolumeChanged() {
    engine::AudioSource* src = characterSound.Get();
    if (!src) return;
    if (src->volume != 0) src->volume = settings::SFXVolume(GetWorld());
    OnGameSaved();
}

// Stores the volume as it stands, 0 included, so a sound switched off comes back switched off.
// Without a source, the earlier stored value and its flag stay untouched.
void PlayCharacterSound::OnGameSaved() {
    engine::AudioSource* src = characterSound.Get();
    if (!src) return;
    engine::World& w = GetWorld();
    w.Prefs().SetFloat(VolumeKey(), src->volume);
    w.Prefs().SetInt(SavedKey(), 1);
}

// A source created at 0.5 with the effects volume at 0.8 comes back at 0.4.
void PlayCharacterSound::EnableVolume() { SetVolume(settings::SFXVolume(GetWorld()) * cachedVolume); }

void PlayCharacterSound::DisableVolume() { SetVolume(0); }

void PlayCharacterSound::ChangeVolumeState() {
    engine::AudioSource* src = characterSound.Get();
    if (!src) return;
    if (src->volume != 0)
        DisableVolume();
    else
        EnableVolume();
}

// ---------------------------------------------------------------- location sounds

void StopSoundWhileAntWalking::Describe(engine::TypeBuilder<StopSoundWhileAntWalking>& d) {
    // Found at creation; described so that scenarios can read it.
    d.Field("sound", &StopSoundWhileAntWalking::sound);
}

// May find nothing, in which case OnFrame returns at once.
void StopSoundWhileAntWalking::OnCreate() { sound = GetObject().Find<adventure::SoundComponent>(); }

void StopSoundWhileAntWalking::OnFrame() {
    adventure::SoundComponent* s = sound.Get();
    if (!s) return;
    const adventure::PlayerCharacter* p = adventure::PlayerCharacter::Of(GetWorld());
    // Asked every frame, so a sound started in the middle of a walk is stopped too; the IsPlaying
    // test keeps Stop from being called on a silent one.
    if (p && p->IsMovingAlongPath() && s->IsPlaying()) s->Stop();
}

}  // namespace game
