#pragma once
#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {
class World;
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace window {

// Plays what the world's audio sources play: `content/audio/CLIP.ogg|wav`
// when the content has it, else a short tone of the clip's own pitch. It only
// reads the sources each frame; the game's sound state stays the engine's.
class SoundOut {
public:
    explicit SoundOut(std::filesystem::path contentDir);
    ~SoundOut();
    SoundOut(const SoundOut&) = delete;
    SoundOut& operator=(const SoundOut&) = delete;

    void Follow(engine::World& world);

private:
    struct Playing {
        const engine::AudioClip* clip = nullptr;
        int channel = -1;
        double time = 0;
        bool paused = false;
    };
    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);

    std::filesystem::path contentDir_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, std::vector<int16_t>> tones_;
    std::map<const engine::AudioSource*, Playing> playing_;
};

}  // namespace window
