#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

namespace engine {

struct SoundList;

// Plays clips on its object. Headless there is no sound, only the playing
// state and the trace: "sound CLIP on OBJECT" whenever a clip starts (Play,
// PlayOnce) and "stop CLIP on OBJECT" when a playing or paused clip is cut
// off (Stop, a new clip, the source being disabled). A clip that runs to its
// end stops quietly.
//
// Playback runs on game time (times pitch): a replay steps game time, and the
// game never changes the time scale behind its sounds' backs.
class AudioSource : public Component {
public:
    float volume = 1;    // 0..1
    float pitch = 1;     // playback speed, 0..3
    bool loop = false;
    bool playWhenEnabled = false;  // play the clip whenever the source is enabled
    bool mute = false;

    const AudioClip* GetClip() const { return clip_; }
    // A different clip cuts off the one that plays.
    void SetClip(const AudioClip* clip);

    // Starts the clip from its beginning (again, if it plays). Nothing
    // without a clip; a warning when the source is disabled.
    void Play();
    // Plays a clip over whatever plays, without touching the source's clip.
    void PlayOnce(const AudioClip* clip, float volumeScale = 1);
    void Stop();
    void Pause();
    void Resume();
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }

    // Position in the source's clip, seconds.
    double GetTime() const { return main_.active ? main_.time : 0; }
    void SetTime(double seconds);
    // The volume heard: 0 when muted.
    float EffectiveVolume() const;

    // Every source of the world that has woken up and is not destroyed yet,
    // in the order they woke, on inactive objects too.
    static const std::vector<AudioSource*>& All(World& world);

    // Adds what this source sounds now to `list`: its clip first, then the
    // one-shots in the order they started.
    void ListVoices(SoundList& list) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<AudioSource>& d);

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        double time = 0;
        float volumeScale = 1;
        uint64_t startFrame = 0;  // a voice started this frame moves from the next one
        uint64_t id = 0;          // new at each start, never reused in the world
        bool active = false;
    };
    struct Registry {
        std::vector<AudioSource*> sources;
        uint64_t lastVoiceId = 0;
    };
    void Start(Voice& v, const AudioClip* clip, float volumeScale);
    bool Advance(Voice& v, double dt, bool loops);  // false once it has ended
    void AdvanceVoices();  // OnFrame of a source that sounds
    // A source with nothing to move on (silent or paused) sits out the frames.
    void Rest();
    void TraceStop(const AudioClip* clip);

    const AudioClip* clip_ = nullptr;
    Voice main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    bool registered_ = false;
};

}  // namespace engine
