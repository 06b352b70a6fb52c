#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class TextureImage;
class VideoPlayer;
}  // namespace engine

namespace game {

// Plays its video each time it is enabled: prepares the player, then shows the
// picture on `image` and plays the sound on `audioSource`, at the effects
// volume (the video is heard as an effect, not as music).
class StreamVideo : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<StreamVideo>& d);

    void OnEnable() override;

    engine::Ref<engine::TextureImage> image;          // hidden until playback starts
    engine::Ref<engine::VideoPlayer> videoPlayer;  // its sound goes to audioSource
    engine::Ref<engine::AudioSource> audioSource;
    bool isPlaying = false;    // from the start of playback until the player stops
    bool isPreparing = false;  // while the player prepares

private:
    engine::Routine Playback();

    engine::RoutineHandle playback_;
};

}  // namespace game
