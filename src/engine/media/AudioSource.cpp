/*
 * Keeps the playing state of a source's main clip and its one-shots and moves them on by game time
 * scaled with pitch. Voices begin in Start, which draws their ids from a registry shared by the
 * world's sources; the frame hook advances them and drops those that have ended. A resting source
 * gets no frame calls, so a change to what plays or to the pause must end in Rest, directly or
 * through Start.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/media/SoundList.h"

namespace engine {

namespace {
constexpr double kEps = 1e-9;  // as the routine waits: a summed step lands on its moment
}

void AudioSource::Describe(TypeBuilder<AudioSource>& d) {
    d.Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playWhenEnabled", &AudioSource::playWhenEnabled)
        .Field("mute", &AudioSource::mute)
        .Handler("Play", &AudioSource::Play)
        .Handler("Stop", &AudioSource::Stop);
}

const std::vector<AudioSource*>& AudioSource::All(World& world) { return world.Shared<Registry>().sources; }

void AudioSource::OnCreate() {
    GetWorld().Shared<Registry>().sources.push_back(this);
    registered_ = true;
    Rest();
}

// A paused source rests even with voices left, so their times stand still until the pause ends.
void AudioSource::Rest() { SetFrameRest(paused_ || (!main_.active && oneShots_.empty())); }

void AudioSource::OnDestroy() {
    if (registered_) std::erase(GetWorld().Shared<Registry>().sources, this);
    registered_ = false;
}

void AudioSource::OnEnable() {
    if (playWhenEnabled && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(const AudioClip* clip) {
    if (clip == clip_) return;
    // Only the main voice is cut off: one-shots play on, and the new clip waits for Play.
    if (main_.active) {
        TraceStop(main_.clip);
        main_ = {};
    }
    clip_ = clip;
    Rest();
}

float AudioSource::EffectiveVolume() const { return mute ? 0.f : std::clamp(volume, 0.f, 1.f); }

// A main voice that already plays is overwritten in place: it gets a new id, and no stop is
// traced.
void AudioSource::Start(Voice& v, const AudioClip* clip, float volumeScale) {
    v.clip = clip;
    v.time = 0;
    v.volumeScale = volumeScale;
    v.startFrame = GetWorld().Frame();
    v.id = ++GetWorld().Shared<Registry>().lastVoiceId;
    v.active = true;
    Rest();
    if (GetWorld().GetTrace().Enabled()) GetWorld().GetTrace().Add("sound ", clip->name, " on ", GetObject().Name());
}

void AudioSource::Play() {
    if (!clip_) return;
    if (!IsLiveAndEnabled()) {
        GetLog().Warning("AudioSource on " + GetObject().Name() + " is disabled: cannot play " + clip_->name);
        return;
    }
    // Play also ends a pause, for the one-shots too.
    paused_ = false;
    Start(main_, clip_, 1);
}

void AudioSource::PlayOnce(const AudioClip* clip, float volumeScale) {
    if (!clip) return;
    if (!IsLiveAndEnabled()) {
        GetLog().Warning("AudioSource on " + GetObject().Name() + " is disabled: cannot play " + clip->name);
        return;
    }
    paused_ = false;
    // The voice goes into the list before Start, because Rest, called in there, must find it.
    oneShots_.emplace_back();
    Start(oneShots_.back(), clip, volumeScale);
}

void AudioSource::TraceStop(const AudioClip* clip) {
    if (clip && GetWorld().GetTrace().Enabled())
        GetWorld().GetTrace().Add("stop ", clip->name, " on ", GetObject().Name());
}

void AudioSource::Stop() {
    if (main_.active) TraceStop(main_.clip);
    for (auto& v : oneShots_) TraceStop(v.clip);
    main_ = {};
    oneShots_.clear();
    paused_ = false;
    Rest();
}

void AudioSource::Pause() {
    // Pausing a silent source does not mark it as paused.
    if (main_.active || !oneShots_.empty()) paused_ = true;
    Rest();
}

void AudioSource::Resume() {
    paused_ = false;
    Rest();
}

bool AudioSource::IsPlaying() const { return !paused_ && (main_.active || !oneShots_.empty()); }

void AudioSource::SetTime(double seconds) {
    if (!main_.active) return;
    // Set to the full length, the clip counts as playing until Advance next moves it, which ends
    // or wraps it.
    main_.time = std::clamp(seconds, 0.0, main_.clip->length);
}

void AudioSource::ListVoices(SoundList& list) const {
    auto add = [&](const Voice& v, bool loops) {
        SoundVoice out;
        out.id = v.id;
        out.clip = v.clip->name;
        out.path = GetObject().Path();
        // The source's volume is clamped before scaling: volume 2 with scale 0.5 gives 0.5, not 1.
        out.volume = std::clamp(EffectiveVolume() * v.volumeScale, 0.f, 1.f);
        out.pitch = std::clamp(pitch, 0.f, 3.f);
        out.loop = loops;
        out.paused = paused_;
        out.time = v.time;
        out.length = v.clip->length;
        list.voices.push_back(std::move(out));
    };
    if (main_.active) add(main_, loop);
    for (const Voice& v : oneShots_) add(v, false);
}

bool AudioSource::Advance(Voice& v, double dt, bool loops) {
    if (v.startFrame == GetWorld().Frame()) return true;
    v.time += dt;
    // Ten steps of 0.1 add up to just under 1; the tolerance still ends a clip of 1 second on the
    // tenth.
    if (v.time + kEps < v.clip->length) return true;
    if (!loops) return false;
    // The overshoot carries into the next pass: 2.2 in a clip of 2 seconds goes on at 0.2.
    v.time = std::fmod(v.time, v.clip->length);
    // A time just short of the length comes through fmod unchanged, so it is taken as the start of
    // the next pass.
    if (v.time + kEps >= v.clip->length) v.time = 0;
    return true;
}

void AudioSource::OnFrame() {
    // Most sources are silent most of the time: those are at rest, and the
    // frame loop does not call them (see Rest).
    if (!paused_ && (main_.active || !oneShots_.empty())) AdvanceVoices();
}

[[gnu::noinline]] void AudioSource::AdvanceVoices() {
    // A negative pitch counts as 0, so voices stand still rather than run backwards.
    const double dt = GetWorld().GetTime().step * std::clamp(pitch, 0.f, 3.f);
    if (main_.active && !Advance(main_, dt, loop)) main_ = {};
    std::erase_if(oneShots_, [&](Voice& v) { return !Advance(v, dt, false); });
    Rest();
}

}  // namespace engine
