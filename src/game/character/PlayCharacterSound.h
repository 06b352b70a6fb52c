#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/character/AntParts.h"

namespace adventure {
class SoundComponent;
}
namespace engine {
class AudioSource;
class SpriteRenderer;
}  // namespace engine

namespace game {

// A sound tied to one frame of a character's sprite: every frame in which
// the character shows that picture the sound starts again from its
// beginning, so a picture held for several frames is heard from the last.
//
// Scripted sequences mute and unmute it as part of the story; its volume is
// written to the preference store at every save (and at every move of the
// effects slider) and read back once at start, so a muted sound stays muted
// after a reload. The effects slider never unmutes it.
//
// Trace: `frame sound FRAME on OBJECT` each time the frame starts the sound.
class PlayCharacterSound : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PlayCharacterSound>& d);

    // The effects slider moved: a muted sound stays muted, any other takes
    // the slider's level as it is. Stored at once.
    void OnSFXVolumeChanged();
    // Writes the volume under "CharacterSound" + frame name (and "...Saved").
    void OnGameSaved();

    void EnableVolume();
    void DisableVolume();
    void ChangeVolumeState();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFrame() override;

    // Editor fields.
    engine::Ref<engine::SpriteRenderer> character;
    engine::Ref<engine::AudioSource> characterSound;
    std::string frameName;

    // Working state: the authored volume (1 when it was authored silent).
    float cachedVolume = 1;

private:
    std::string VolumeKey() const;
    std::string SavedKey() const;
    void SetVolume(float v);

    engine::ListenerId saved_ = 0;
    OnceWarnings warnings_;
};

// Silences a sound of the location (the framework sound on the same object)
// as soon as the ant walks.
class StopSoundWhileAntWalking : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<StopSoundWhileAntWalking>& d);

    void OnCreate() override;
    void OnFrame() override;

    // Working state: the framework sound on this object, found at creation.
    engine::Ref<adventure::SoundComponent> sound;
};

}  // namespace game
