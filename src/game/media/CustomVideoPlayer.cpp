#include "game/media/CustomVideoPlayer.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/shell/ShellLinks.h"
#include "game/shell/Utils.h"

namespace game {

namespace {
// Holds the do-nothing listener from its first use, so raising it never needs a test.
struct VideoCutsceneNotice {
    engine::Event<bool> stateChanged;
    VideoCutsceneNotice() { stateChanged.Add(static_cast<void (*)(bool)>(&Utils::EmptyAction)); }
};
}  // namespace

void CustomVideoPlayer::Describe(engine::TypeBuilder<CustomVideoPlayer>& d) {
    d.Field("videoplayerObject", &CustomVideoPlayer::videoplayerObject)
        .Field("offWhileVideoPlaying", &CustomVideoPlayer::offWhileVideoPlaying)
        .Handler("PlayVideo", &CustomVideoPlayer::PlayVideo)
        .Handler("StopVideo", &CustomVideoPlayer::StopVideo);
}

engine::Event<bool>& CustomVideoPlayer::OnVideoCutsceneStateChanged(engine::World& world) {
    return world.Shared<VideoCutsceneNotice>().stateChanged;
}

engine::Event<bool>& CustomVideoPlayer::OnVideoCutsceneStateChanged() {
    return OnVideoCutsceneStateChanged(*engine::World::Current());
}

void CustomVideoPlayer::PlayVideo() {
    // The inventory bar is put away for the video.
    if (TouchControlsLink* touch = links::TouchControls(GetWorld())) touch->SetInventoryState(false, false);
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
