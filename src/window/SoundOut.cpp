/*
 * Matches mixer channels to the engine's voices, once per call of Follow. A voice id seen for the
 * first time gets a chunk from ChunkFor, which loads, synthesises or resamples the clip and caches
 * the result, and Start puts it on a channel. Later calls only adjust that channel, until the id
 * leaves the list. Generated samples stay in maps owned by the object, because their chunks point
 * into them.
 */
#include "window/SoundOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/media/SoundList.h"

namespace window {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 32;
}  // namespace

SoundOut::SoundOut(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
    // Audio must be initialised before this object is built; otherwise no device is opened and
    // Follow returns at once.
    open_ = SDL_WasInit(SDL_INIT_AUDIO) && Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) == 0;
    if (open_) Mix_AllocateChannels(kChannels);
}

SoundOut::~SoundOut() {
    if (!open_) return;
    // Channels are stopped before their chunks are freed. Freeing a generated chunk leaves its
    // samples alone; tones_ and pitchedPcm_ release those after this body.
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    for (auto& [key, c] : pitched_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
}

std::optional<SoundOut::VoiceOut> SoundOut::Voice(uint64_t id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::filesystem::path> SoundOut::SourceOf(const std::string& clip) const {
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) return std::nullopt;
    return it->second.file;
}

Mix_Chunk* SoundOut::ChunkFor(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second.chunk;
    Chunk c;
    // The first file that decodes wins, so an .ogg that cannot be read still falls through to the
    // .wav, and then to the tone.
    for (const char* ext : {".ogg", ".wav"}) {
        std::filesystem::path f = contentDir_ / "audio" / (clip + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f, ec)) continue;
        // The file is closed here: the mixer leaves it open when it cannot
        // read the sound.
        SDL_RWops* rw = SDL_RWFromFile(f.c_str(), "rb");
        if (!rw) continue;
        c.chunk = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
        if (c.chunk) {
            c.file = f;
            break;
        }
    }
    if (!c.chunk) {
        // A quarter-second tone, its pitch from the clip's name, fading out.
        uint32_t h = 2166136261u;
        for (unsigned char ch : clip) h = (h ^ ch) * 16777619u;
        // The hash picks one of 24 semitone steps from 220 Hz up, so a name keeps its tone between
        // runs: a remainder of 12 gives 440 Hz.
        double freq = 220.0 * std::pow(2.0, static_cast<double>(h % 24) / 12.0);
        // Written in the device's own rate and channels: the mixer takes raw
        // samples as they are.
        int rate = kRate, channels = 1;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        channels = std::max(channels, 1);
        const size_t frames = static_cast<size_t>(rate) / 4;
        auto& pcm = tones_[clip];
        pcm.resize(frames * static_cast<size_t>(channels));
        for (size_t i = 0; i < frames; ++i) {
            double t = static_cast<double>(i) / rate, env = 1.0 - static_cast<double>(i) / static_cast<double>(frames);
            auto sample = static_cast<int16_t>(6000.0 * env * std::sin(2 * M_PI * freq * t));
            for (int c = 0; c < channels; ++c) pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = sample;
        }
        // The mixer does not copy these samples, so the vector must not be resized or erased while
        // the chunk lives.
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()), static_cast<Uint32>(pcm.size() * 2));
    }
    return chunks_.emplace(clip, std::move(c)).first->second.chunk;
}

Mix_Chunk* SoundOut::ChunkFor(const std::string& clip, float pitch) {
    // Hundredths of normal speed, not musical cents: 1.5 becomes 150, and 1.004 rounds to 100 and
    // shares the unpitched chunk.
    const long cents = std::lround(pitch * 100);
    if (cents == 100) return ChunkFor(clip);
    if (cents <= 0) return nullptr;  // a clip standing still is silent
    const auto key = std::make_pair(clip, cents);
    if (auto it = pitched_.find(key); it != pitched_.end()) return it->second;
    // This also enters the clip in chunks_, so SourceOf knows clips played only at another pitch.
    Mix_Chunk* base = ChunkFor(clip);
    if (!base) return nullptr;
    int rate = kRate, channels = 1;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const size_t width = static_cast<size_t>(std::max(channels, 1));
    const auto* in = reinterpret_cast<const int16_t*>(base->abuf);
    const size_t inFrames = base->alen / (2 * width);
    const double step = static_cast<double>(cents) / 100.0;
    // At 150 the step is 1.5, so 11025 frames shrink to 7350. Output frame 1 reads position 1.5,
    // halfway between input frames 1 and 2. An empty input gives no output frames, so the inFrames
    // - 1 below is never reached with zero.
    const auto outFrames = static_cast<size_t>(static_cast<double>(inFrames) / step);
    auto& pcm = pitchedPcm_[key];
    pcm.resize(outFrames * width);
    for (size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        const size_t a = std::min(static_cast<size_t>(at), inFrames - 1), b = std::min(a + 1, inFrames - 1);
        const double f = at - static_cast<double>(a);
        for (size_t c = 0; c < width; ++c)
            pcm[i * width + c] = static_cast<int16_t>(std::lround(in[a * width + c] * (1 - f) + in[b * width + c] * f));
    }
    Mix_Chunk* chunk =
        pcm.empty() ? nullptr
                    : Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()), static_cast<Uint32>(pcm.size() * 2));
    // A null result is cached too, so a clip too short for its pitch is not resampled again.
    pitched_[key] = chunk;
    return chunk;
}

int SoundOut::Start(Mix_Chunk* chunk, bool loop) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: make room rather than drop a sound.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    return channel;
}

void SoundOut::Follow(const engine::SoundList& list) {
    if (!open_) return;
    // A channel the mixer has played to its end is free for the next start:
    // let go of it first, so no voice steers another's channel.
    for (auto& [id, v] : voices_)
        if (v.channel >= 0 && !Mix_Playing(v.channel)) v.channel = -1;

    std::set<uint64_t> live;
    for (const engine::SoundVoice& sv : list.voices) {
        live.insert(sv.id);
        auto [it, fresh] = voices_.try_emplace(sv.id);
        VoiceOut& v = it->second;
        // Only a new id starts a sound. A voice that has ended stays in the map with channel -1
        // while the list keeps it, so it is not replayed.
        if (fresh) {
            if (Mix_Chunk* chunk = ChunkFor(sv.clip, sv.pitch)) v.channel = Start(chunk, sv.loop);
            ++v.starts;
        }
        if (v.channel < 0) continue;
        Mix_Volume(v.channel, static_cast<int>(std::lround(std::clamp(sv.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        // Only changes reach the mixer. A new voice counts as unpaused, so one that arrives paused
        // is paused in this same pass.
        if (sv.paused && !v.paused) Mix_Pause(v.channel);
        if (!sv.paused && v.paused) Mix_Resume(v.channel);
        v.paused = sv.paused;
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        // The check matters: the mixer reads -1 as every channel, so halting a finished voice
        // would silence all the others.
        if (it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
        it = voices_.erase(it);
    }
}

}  // namespace window
