/*
 * Plays the intro video and then moves on to the first location, or goes there directly if the
 * intro was shown before. OnStart launches the Intro routine, which steps through preparing,
 * playing and leaving, while OnFrame counts skip presses beside it and passes them on through
 * shouldSkip. The framework is turned off during playback and must be on again before Leave asks
 * it to change the scene.
 */
#include "game/media/IntroVideoPlayerController.h"

#include "adventure/Framework.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/media/StreamVideo.h"
#include "game/shell/PlayerSettings.h"

namespace game {

void IntroVideoPlayerController::Describe(engine::TypeBuilder<IntroVideoPlayerController>& d) {
    d.Field("streamVideo", &IntroVideoPlayerController::streamVideo);
}

bool IntroVideoPlayerController::IntroWasShowed(engine::World& world) { return GetFlag(world, IntroWasShowedKey); }
void IntroVideoPlayerController::SetIntroWasShowed(engine::World& world, bool value) {
    SetFlag(world, IntroWasShowedKey, value);
}

void IntroVideoPlayerController::OnStart() { StartRoutine(Intro()); }

void IntroVideoPlayerController::OnFrame() {
    // Counted from the scene's start, also while the video still prepares.
    const engine::Input& in = GetWorld().GetInput();
    if (!in.KeyReleased("Space") && !in.PointerReleased(0)) return;
    // Counting from 0, the first two releases only raise the count and the third asks for the
    // skip. Space and pointer released in the same frame count once.
    if (pressedSkipCount < 2)
        ++pressedSkipCount;
    else
        shouldSkip = true;
}

void IntroVideoPlayerController::SetVideoActive(bool on) {
    if (auto* v = streamVideo.Get()) v->GetObject().SetLive(on);
}

void IntroVideoPlayerController::TurnFramework(bool on) {
    // There may be no framework in this world; the call then does nothing.
    auto* fw = GetWorld().FindShared<adventure::Framework>();
    if (!fw) return;
    if (on)
        fw->TurnOn();
    else
        fw->TurnOff();
}

engine::Routine IntroVideoPlayerController::Intro() {
    if (IntroWasShowed(GetWorld())) {
        SetVideoActive(false);
        TurnFramework(true);
        co_await engine::NextFrame();
        Leave();
        co_return;
    }

    SetVideoActive(true);
    for (;;) {
        // The reference is fetched again each frame because the video can go away during a wait;
        // the loop then ends instead of using an old pointer.
        auto* v = streamVideo.Get();
        if (!v || !v->isPreparing) break;
        co_await engine::NextFrame();
    }
    co_await engine::Seconds(1);
    TurnFramework(false);

    for (;;) {
        auto* v = streamVideo.Get();
        // Skipping takes effect only here: presses made during preparation are kept in shouldSkip
        // and end the loop on its first pass.
        if (!v || !v->isPlaying || shouldSkip) break;
        co_await engine::NextFrame();
    }
    GetWorld().GetInput().SetCursorVisible(true);
    SetVideoActive(false);
    TurnFramework(true);
    // Gives the framework a frame in the turned-on state before the scene change is asked of it.
    co_await engine::NextFrame();
    Leave();
}

void IntroVideoPlayerController::Leave() {
    engine::World& world = GetWorld();
    // Stored before the framework is looked up, so the intro counts as shown even when there is no
    // framework to change the scene.
    SetIntroWasShowed(world, true);
    auto* fw = world.FindShared<adventure::Framework>();
    if (!fw) return;
    // A new game set both to 0 for the intro.
    fw->SetMusicVolume(settings::MusicVolume(world));
    // Both volumes are restored before the scene change, so the first location does not start
    // silent.
    fw->SetSfxVolume(settings::SFXVolume(world));
    fw->ChangeScene(scenes::FirstLocation, true, true);
}

}  // namespace game
