#include "window/SoundOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"

namespace window {

namespace {
constexpr int kRate = 44100;
}

SoundOut::SoundOut(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
    open_ = SDL_WasInit(SDL_INIT_AUDIO) && Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) == 0;
    if (open_) Mix_AllocateChannels(32);
}

SoundOut::~SoundOut() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
}

Mix_Chunk* SoundOut::ChunkFor(const engine::AudioClip& clip) {
    auto it = chunks_.find(clip.name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    for (const char* ext : {".ogg", ".wav"}) {
        std::filesystem::path f = contentDir_ / "audio" / (clip.name + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(f, ec) && (chunk = Mix_LoadWAV(f.c_str()))) break;
    }
    if (!chunk) {
        // A quarter-second tone, its pitch from the clip's name, fading out.
        uint32_t h = 2166136261u;
        for (unsigned char c : clip.name) h = (h ^ c) * 16777619u;
        double freq = 220.0 * std::pow(2.0, static_cast<double>(h % 24) / 12.0);
        auto& pcm = tones_[clip.name];
        pcm.resize(kRate / 4);
        for (size_t i = 0; i < pcm.size(); ++i) {
            double t = static_cast<double>(i) / kRate, env = 1.0 - static_cast<double>(i) / static_cast<double>(pcm.size());
            pcm[i] = static_cast<int16_t>(6000.0 * env * std::sin(2 * M_PI * freq * t));
        }
        chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()), static_cast<Uint32>(pcm.size() * 2));
    }
    chunks_[clip.name] = chunk;
    return chunk;
}

void SoundOut::Follow(engine::World& world) {
    if (!open_) return;
    std::set<const engine::AudioSource*> live;
    for (engine::AudioSource* s : engine::AudioSource::All(world)) {
        live.insert(s);
        Playing& p = playing_[s];
        const engine::AudioClip* clip = s->GetClip();
        bool playing = s->IsPlaying() && clip;
        // Started, restarted from the top, or given another clip.
        bool fresh = playing && (p.channel < 0 || p.clip != clip || s->GetTime() + 1e-6 < p.time);
        if ((!playing && !s->IsPaused()) || fresh) {
            if (p.channel >= 0) Mix_HaltChannel(p.channel);
            p.channel = -1;
        }
        if (fresh) {
            if (Mix_Chunk* chunk = ChunkFor(*clip)) p.channel = Mix_PlayChannel(-1, chunk, s->loop ? -1 : 0);
            p.clip = clip;
        }
        if (p.channel >= 0) {
            Mix_Volume(p.channel, static_cast<int>(std::lround(std::clamp(s->EffectiveVolume(), 0.0f, 1.0f) * MIX_MAX_VOLUME)));
            if (s->IsPaused() && !p.paused) Mix_Pause(p.channel);
            if (!s->IsPaused() && p.paused) Mix_Resume(p.channel);
        }
        p.paused = s->IsPaused();
        p.time = s->GetTime();
    }
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
        it = playing_.erase(it);
    }
}

}  // namespace window
