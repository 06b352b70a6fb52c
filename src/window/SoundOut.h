#pragma once
#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
struct SoundList;
}  // namespace engine

namespace window {

// Plays the engine's sound list: `content/audio/CLIP.ogg|wav` when the
// content has it, else a short tone of the clip's own pitch. Each voice
// starts once, when its id first shows, and is cut off once the list no
// longer has it; its volume and pause follow the list every frame. The
// game's sound state stays the engine's: nothing here feeds back. A voice's
// pitch is taken as it starts.
class SoundOut {
public:
    explicit SoundOut(std::filesystem::path contentDir);
    ~SoundOut();
    SoundOut(const SoundOut&) = delete;
    SoundOut& operator=(const SoundOut&) = delete;

    // False without an audio device: then Follow does nothing.
    bool IsOpen() const { return open_; }
    void Follow(const engine::SoundList& list);

    // What the mixer does for a voice: its channel (-1 once the mixer has
    // played it to its end, or had none free) and how often it was started.
    struct VoiceOut {
        int channel = -1;
        int starts = 0;
        bool paused = false;
    };
    std::optional<VoiceOut> Voice(uint64_t id) const;
    // The file a clip is played from; empty for the generated tone, nullopt
    // for a clip not played yet.
    std::optional<std::filesystem::path> SourceOf(const std::string& clip) const;

private:
    struct Chunk {
        Mix_Chunk* chunk = nullptr;
        std::filesystem::path file;
    };
    Mix_Chunk* ChunkFor(const std::string& clip);
    // The clip at another speed: resampled once per clip and pitch.
    Mix_Chunk* ChunkFor(const std::string& clip, float pitch);
    int Start(Mix_Chunk* chunk, bool loop);

    std::filesystem::path contentDir_;
    bool open_ = false;
    std::map<std::string, Chunk> chunks_;
    std::map<std::string, std::vector<int16_t>> tones_;
    std::map<std::pair<std::string, long>, std::vector<int16_t>> pitchedPcm_;
    std::map<std::pair<std::string, long>, Mix_Chunk*> pitched_;
    std::map<uint64_t, VoiceOut> voices_;
};

}  // namespace window
