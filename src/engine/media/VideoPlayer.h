#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoClip.h"

namespace engine {

enum class VideoAudioOutput { None, Direct, AudioSource };

template <>
struct EnumNames<VideoAudioOutput> {
    static constexpr std::pair<VideoAudioOutput, const char*> values[] = {
        {VideoAudioOutput::None, "None"},
        {VideoAudioOutput::Direct, "Direct"},
        {VideoAudioOutput::AudioSource, "AudioSource"}};
};

// Plays a video clip by game time. Preparing takes `prepareFrames` frames, as
// decoding would, so the callers' "wait while it prepares" paths really wait.
// Traced: "video CLIP started on OBJECT" when playback starts from the
// beginning, "video CLIP stopped on OBJECT" when it stops (Stop, disabling, or
// a non-looping clip reaching its end).
class VideoPlayer : public Component {
public:
    bool playWhenEnabled = false;
    bool looping = false;
    float playbackSpeed = 1;
    int prepareFrames = 3;
    VideoAudioOutput audioOutputMode = VideoAudioOutput::Direct;
    // With AudioSource output, the clip's sound track plays there (and is
    // traced as a sound of that source).
    Ref<AudioSource> targetAudioSource;

    Event<VideoPlayer&> prepareCompleted;
    Event<VideoPlayer&> started;
    Event<VideoPlayer&> loopPointReached;  // each time the end is reached, looping or not

    const VideoClip* GetClip() const { return clip_; }
    // A different clip stops the player and drops what was prepared.
    void SetClip(const VideoClip* clip);

    void Prepare();
    bool IsPrepared() const { return prepared_; }
    bool IsPreparing() const { return preparing_; }
    // Prepares first when needed, then plays; after a pause it goes on.
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return playing_ && paused_; }

    double GetTime() const { return time_; }
    void SetTime(double seconds);
    long GetFrame() const;  // -1 until prepared
    long FrameCount() const { return clip_ ? clip_->FrameCount() : 0; }
    double GetClipDuration() const { return clip_ ? clip_->duration : 0; }
    int Width() const { return clip_ ? clip_->width : 0; }
    int Height() const { return clip_ ? clip_->height : 0; }
    // The picture the frames are drawn into, once prepared; null before.
    const Texture* GetTexture() const { return prepared_ && clip_ ? &clip_->picture : nullptr; }

    void SetDirectAudioVolume(int track, float volume);
    float GetDirectAudioVolume(int track) const;
    void SetTargetAudioSource(AudioSource* source) { targetAudioSource = source; }

    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<VideoPlayer>& d);

private:
    void BeginPlayback();
    void Finish();  // prepared, then starts playing if asked to
    void EndPlayback(bool trace);

    const VideoClip* clip_ = nullptr;
    bool preparing_ = false;
    bool prepared_ = false;
    bool playWhenPrepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    uint64_t prepareDoneFrame_ = 0;
    uint64_t startFrame_ = 0;
    double time_ = 0;
    std::vector<float> directVolume_;
};

}  // namespace engine
