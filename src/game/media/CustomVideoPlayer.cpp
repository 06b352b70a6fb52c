#include "game/media/CustomVideoPlayer.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

void CustomVideoPlayer::Describe(engine::TypeBuilder<CustomVideoPlayer>& d) {
    d.Field("videoplayerObject", &CustomVideoPlayer::videoplayerObject)
        .Field("offWhileVideoPlaying", &CustomVideoPlayer::offWhileVideoPlaying)
        .Handler("PlayVideo", &CustomVideoPlayer::PlayVideo)
        .Handler("StopVideo", &CustomVideoPlayer::StopVideo);
}

GameEvent<bool>& CustomVideoPlayer::OnVideoCutsceneStateChanged(engine::World& world) {
    return GameEvents::Of(world).videoCutscene;
}

void CustomVideoPlayer::PlayVideo() {
    // The inventory is put away first, through the touch controls (they hear
    // the notice only to hide their buttons).
    GameEvents::Of(GetWorld()).inventoryBarWanted.Raise(false);
    OnVideoCutsceneStateChanged(GetWorld()).Raise(true);
    if (auto* o = videoplayerObject.Get()) o->SetLive(true);
    if (switchOff_) StopRoutine(switchOff_);
    switchOff_ = StartRoutine(SwitchOffAfterStart());
}

void CustomVideoPlayer::StopVideo() {
    // A stop within the first 0.1 s must not leave the object switched off
    // after the video has ended.
    if (switchOff_) StopRoutine(switchOff_);
    switchOff_ = {};
    OnVideoCutsceneStateChanged(GetWorld()).Raise(false);
    if (auto* o = videoplayerObject.Get()) o->SetLive(false);
    if (auto* o = offWhileVideoPlaying.Get()) o->SetLive(true);
}

engine::Routine CustomVideoPlayer::SwitchOffAfterStart() {
    co_await engine::Seconds(SwitchOffDelay);
    if (auto* o = offWhileVideoPlaying.Get()) o->SetLive(false);
}

}  // namespace game
