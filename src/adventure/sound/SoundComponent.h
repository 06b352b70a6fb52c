#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class AudioSource;
class World;
}  // namespace engine

namespace adventure {

enum class SoundType { Effect = 0, Music = 1, Other = 2, Speech = 3 };

// A framework sound: the audio source on the same object, played at the
// volume the framework's options give its type. Music follows the music
// option, every other type the sound-effect option; on top of that come the
// sound's own relative volume and its fade.
class SoundComponent : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SoundComponent>& d);
    // Every sound component in the loaded scenes, on inactive objects too.
    static std::vector<SoundComponent*> FindAllLoaded(engine::World& world);

    engine::AudioSource* Source() const;

    SoundType GetSoundType() const { return soundType; }
    void SetSoundType(SoundType t);
    float RelativeVolume() const { return relativeVolume; }
    void SetRelativeVolume(float v);
    // The loudest it plays now: the relative volume times its type's option.
    float MaxVolume() const;
    float FadeLevel() const { return fade_; }  // 0..1
    bool IsFading() const { return fading_; }

    void Play();  // at once, at full level
    // From silence (or from where a fade out left it) up to full level over
    // `seconds`; starts the clip when it is not playing.
    void FadeIn(float seconds, bool loop);
    // Down to silence over `seconds`, then stops. Nothing when not playing.
    void FadeOut(float seconds);
    void Stop();
    bool IsPlaying() const;
    float ClipLength() const;  // seconds; 0 without a clip

    // Audio volume := maximum volume × fade. Runs every frame, so a change of
    // the options is heard from the next one; this makes it heard at once.
    void ApplyVolume();
    static void ApplyVolumeToAll(engine::World& world);

    void OnCreate() override;
    void OnFrame() override;

    // Editor fields.
    SoundType soundType = SoundType::Effect;
    float relativeVolume = 1;

private:
    void StartFade(float target, float seconds);

    float fade_ = 1;
    float fadeTarget_ = 1;
    float fadeRate_ = 0;  // level per second
    bool fading_ = false;
    // Source() as found at the hierarchy version `sourceAt_` (0: never).
    mutable engine::AudioSource* source_ = nullptr;
    mutable uint64_t sourceAt_ = 0;
};

}  // namespace adventure

namespace engine {
template <>
struct EnumNames<adventure::SoundType> {
    static constexpr std::pair<adventure::SoundType, const char*> values[] = {
        {adventure::SoundType::Effect, "Effect"},
        {adventure::SoundType::Music, "Music"},
        {adventure::SoundType::Other, "Other"},
        {adventure::SoundType::Speech, "Speech"}};
};
}  // namespace engine
