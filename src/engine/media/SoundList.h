#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class World;

// One clip sounding now: a source's own clip or one of its one-shots.
struct SoundVoice {
    // The same for as long as the voice sounds; a restart or a new one-shot
    // is a new voice with a new id. Never 0.
    uint64_t id = 0;
    std::string clip;    // the clip's name
    std::string path;    // the object of the source it sounds from
    float volume = 1;    // 0..1 as heard: the source's volume (the framework
                         // writes its fades and options there), mute, a one-shot's scale
    float pitch = 1;     // playback speed
    bool loop = false;
    bool paused = false;
    double time = 0;     // seconds into the clip
    double length = 0;   // the clip's length, seconds
};

// Everything that sounds at the end of a frame, source by source in the order
// they woke. Plain data: a front end plays it as it likes, starting a voice
// the first time its id shows and stopping it once the id is gone.
struct SoundList {
    std::vector<SoundVoice> voices;
};

SoundList BuildSoundList(World& world);

}  // namespace engine
