#include "game/media/StreamVideo.h"

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/TextureImage.h"
#include "game/shell/PlayerSettings.h"

namespace game {

void StreamVideo::Describe(engine::TypeBuilder<StreamVideo>& d) {
    d.Field("image", &StreamVideo::image)
        .Field("videoPlayer", &StreamVideo::videoPlayer)
        .Field("audioSource", &StreamVideo::audioSource);
}

void StreamVideo::OnEnable() {
    isPlaying = false;
    isPreparing = false;
    // Disabling only the component leaves its routine running: enabling again
    // starts over.
    if (playback_) StopRoutine(playback_);
    playback_ = StartRoutine(Playback());
}

engine::Routine StreamVideo::Playback() {
    if (auto* i = image.Get()) i->SetEnabled(false);
    if (auto* a = audioSource.Get()) {
        a->volume = settings::SFXVolume(GetWorld());
        a->Pause();
    }
    if (auto* v = videoPlayer.Get()) v->Prepare();
    isPreparing = true;

    for (;;) {
        auto* v = videoPlayer.Get();
        // Without a player or a clip nothing will ever be prepared: waiting
        // would hold the intro on a black screen for good.
        if (!v || !v->GetClip() || v->IsPrepared()) break;
        co_await engine::NextFrame();
    }
    co_await engine::Seconds(0.1);

    GetLog().Debug("Done Preparing Video");
    isPreparing = false;
    if (auto* i = image.Get()) {
        if (auto* v = videoPlayer.Get()) i->SetTexture(v->GetTexture());
        i->SetEnabled(true);
    }
    if (auto* v = videoPlayer.Get()) v->Play();
    // A player that sends its sound track to the source has started it
    // already; playing it again would only restart it.
    if (auto* a = audioSource.Get(); a && !a->IsPlaying()) a->Play();
    isPlaying = true;
    GetLog().Debug("Playing Video");

    for (;;) {
        auto* v = videoPlayer.Get();
        if (!v || !v->IsPlaying()) break;
        co_await engine::NextFrame();
    }
    isPlaying = false;
    GetLog().Debug("Done Playing Video");
}

}  // namespace game
