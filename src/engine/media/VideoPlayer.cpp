/*
 * Plays a clip by moving through idle, preparing, prepared and playing or paused. Play on an
 * unprepared clip only sets playWhenPrepared_ and calls Prepare; Finish raises prepareCompleted
 * and then begins playback if that flag is still set. OnFrame ends the preparation, advances time_
 * by the game step and deals with the end of the clip. A target AudioSource is started, paused and
 * stopped alongside. Stop goes back to idle, so the next Play prepares again.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {
// Slack for summed steps: ten times 0.1 adds up to slightly less than 1 in doubles, yet has to
// reach the end of a one-second clip.
constexpr double kEps = 1e-9;
}

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& d) {
    d.Field("clip", &VideoPlayer::clip_)
        .Field("playWhenEnabled", &VideoPlayer::playWhenEnabled)
        .Field("looping", &VideoPlayer::looping)
        .Field("playbackSpeed", &VideoPlayer::playbackSpeed)
        .Field("prepareFrames", &VideoPlayer::prepareFrames)
        .Field("audioOutputMode", &VideoPlayer::audioOutputMode)
        .Field("targetAudioSource", &VideoPlayer::targetAudioSource);
}

void VideoPlayer::SetClip(const VideoClip* clip) {
    if (clip == clip_) return;
    // Comes before the swap, because EndPlayback needs the old clip for its trace and to recognise
    // its sound track.
    Stop();
    clip_ = clip;
}

void VideoPlayer::Prepare() {
    if (!clip_) {
        GetLog().Warning("VideoPlayer on " + GetObject().Name() + " has no clip to prepare");
        return;
    }
    if (prepared_ || preparing_) return;
    preparing_ = true;
    // With prepareFrames 3 at frame 100, OnFrame finishes at frame 103. Zero or less finishes at
    // once, raising prepareCompleted before Prepare returns.
    prepareDoneFrame_ = GetWorld().Frame() + static_cast<uint64_t>(std::max(0, prepareFrames));
    if (prepareFrames <= 0) Finish();
}

void VideoPlayer::Finish() {
    preparing_ = false;
    prepared_ = true;
    prepareCompleted.Raise(*this);
    // A prepareCompleted handler may call Stop, which clears both flags, so they are read after
    // the event.
    if (playWhenPrepared_ && prepared_) {
        playWhenPrepared_ = false;
        BeginPlayback();
    }
}

void VideoPlayer::Play() {
    if (!clip_) {
        GetLog().Warning("VideoPlayer on " + GetObject().Name() + " has no clip to play");
        return;
    }
    if (playing_) {
        if (paused_) {
            paused_ = false;
            if (auto* a = targetAudioSource.Get(); a && audioOutputMode == VideoAudioOutput::AudioSource) a->Resume();
        }
        return;
    }
    if (!prepared_) {
        playWhenPrepared_ = true;
        Prepare();
        return;
    }
    BeginPlayback();
}

void VideoPlayer::BeginPlayback() {
    playing_ = true;
    paused_ = false;
    time_ = 0;
    // OnFrame skips this frame, so time_ stays 0 until the next one.
    startFrame_ = GetWorld().Frame();
    if (GetWorld().GetTrace().Enabled())
        GetWorld().GetTrace().Add("video " + clip_->name + " started on " + GetObject().Name());
    if (auto* a = targetAudioSource.Get(); a && audioOutputMode == VideoAudioOutput::AudioSource && clip_->hasAudio) {
        a->SetClip(&clip_->sound);
        a->Play();
    }
    started.Raise(*this);
}

void VideoPlayer::EndPlayback(bool trace) {
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    if (trace && GetWorld().GetTrace().Enabled())
        GetWorld().GetTrace().Add("video " + clip_->name + " stopped on " + GetObject().Name());
    // A source that has been given another clip since is left alone.
    if (auto* a = targetAudioSource.Get(); a && a->GetClip() == &clip_->sound) a->Stop();
}

void VideoPlayer::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (auto* a = targetAudioSource.Get(); a && a->GetClip() == &clip_->sound) a->Pause();
}

void VideoPlayer::Stop() {
    playWhenPrepared_ = false;
    EndPlayback(true);
    preparing_ = false;
    prepared_ = false;
    time_ = 0;
}

void VideoPlayer::SetTime(double seconds) {
    if (!clip_) return;
    time_ = std::clamp(seconds, 0.0, clip_->duration);
}

long VideoPlayer::GetFrame() const {
    if (!clip_ || !prepared_) return -1;
    long f = static_cast<long>(std::floor((time_ + kEps) * clip_->frameRate));
    // At the end time_ equals the duration, so 2 s at 30 frames a second would give 60; the clamp
    // makes it 59, the last frame.
    return std::clamp(f, 0L, std::max(0L, FrameCount() - 1));
}

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
    if (track < 0) return;
    // Tracks skipped over get full volume: setting track 2 first leaves 0 and 1 at 1.
    if (directVolume_.size() <= static_cast<size_t>(track)) directVolume_.resize(track + 1, 1.f);
    directVolume_[track] = std::clamp(volume, 0.f, 1.f);
}

float VideoPlayer::GetDirectAudioVolume(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= directVolume_.size()) return 1.f;
    return directVolume_[track];
}

void VideoPlayer::OnEnable() {
    if (playWhenEnabled && clip_) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnFrame() {
    if (preparing_ && GetWorld().Frame() >= prepareDoneFrame_) Finish();
    if (!playing_ || paused_ || startFrame_ == GetWorld().Frame()) return;
    time_ += GetWorld().GetTime().step * std::max(0.f, playbackSpeed);
    // Bounded: a clip made in code may be zero long.
    for (int wraps = 0; playing_ && time_ + kEps >= clip_->duration; ++wraps) {
        // One long step can pass the end several times: time 2.5 in a looping 1 s clip wraps twice
        // and leaves 0.5. The loop condition tests playing_ before it touches clip_, since a
        // loopPointReached handler may stop the player or take its clip away.
        if (!looping || clip_->duration <= 0 || wraps >= 1000) {
            time_ = clip_->duration;
            // Playback is ended before the event, and prepared_ stays set, so a handler can call
            // Play to start over at once.
            EndPlayback(true);
            loopPointReached.Raise(*this);
            return;
        }
        time_ = std::max(0.0, time_ - clip_->duration);
        if (auto* a = targetAudioSource.Get(); a && a->GetClip() == &clip_->sound) a->Play();
        loopPointReached.Raise(*this);
    }
}

}  // namespace engine
