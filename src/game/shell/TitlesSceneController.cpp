/*
 * Plays the closing credits as routines that advance frame by frame: Run moves the pivot while
 * MusicFade and ChangeColor work beside it. OnFrame counts pointer releases and raises shouldSkip,
 * which Run tests to leave its loop early. Whether the credits rolled, were skipped or had been
 * seen before, Run ends in Finish, which stores the seen flag and opens the menu panel.
 */
#include "game/shell/TitlesSceneController.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "game/shell/PausePanel.h"
#include "game/shell/PlayerSettings.h"

namespace game {

namespace {
constexpr float ColorTolerance = 1e-4f;

// Compares per channel with a tolerance, because the fade in ChangeColor covers only part of the
// remaining gap each frame and may never land exactly on its target.
bool Near(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) <= ColorTolerance && std::fabs(a.g - b.g) <= ColorTolerance &&
           std::fabs(a.b - b.b) <= ColorTolerance && std::fabs(a.a - b.a) <= ColorTolerance;
}

std::string Volume(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}
}  // namespace

void TitlesSceneController::Describe(engine::TypeBuilder<TitlesSceneController>& d) {
    d.Field("startWaitTime", &TitlesSceneController::startWaitTime)
        .Field("credits", &TitlesSceneController::credits)
        .Field("bg", &TitlesSceneController::bg)
        .Field("greyColor", &TitlesSceneController::greyColor)
        .Field("music", &TitlesSceneController::music)
        .Field("shouldSkip", &TitlesSceneController::shouldSkip)
        .Field("countOfSkips", &TitlesSceneController::countOfSkips);
}

bool TitlesSceneController::TitlesWasShown(engine::World& world) { return GetFlag(world, TitlesWasShownKey); }
void TitlesSceneController::SetTitlesWasShown(engine::World& world, bool on) {
    SetFlag(world, TitlesWasShownKey, on);
}

void TitlesSceneController::OnStart() { StartRoutine(Run()); }

void TitlesSceneController::OnFrame() {
    if (!GetWorld().GetInput().PointerReleased(0)) return;
    ++countOfSkips;
    // Releases during startWaitTime count too: after three of them Run still waits out the delay,
    // then skips without scrolling.
    if (countOfSkips >= SkipReleases) shouldSkip = true;
}

engine::Routine TitlesSceneController::MusicFade() {
    engine::World& w = GetWorld();
    if (!music) {
        w.GetLog().Warning("TitlesSceneController: the titles have no music to fade in");
        co_return;
    }
    const float target = settings::MusicVolume(w);
    // The target is read once, before the loop. From 0 to 0.6 the fade takes about 1.8 seconds and
    // may end up to one step above the target; music already loud enough is left alone. The
    // reference is tested again after each wait because the source can go away meanwhile.
    while (music && music->volume < target) {
        music->volume += static_cast<float>(w.GetTime().step / MusicFadeTime);
        co_await engine::NextFrame();
    }
    if (music) w.GetTrace().Add("titles music at " + Volume(music->volume));
}

engine::Routine TitlesSceneController::ChangeColor(engine::Ref<engine::Image> image, engine::Color targetColor,
                                                   double delay) {
    co_await engine::Seconds(delay);
    while (image && !Near(image->GetColor(), targetColor)) {
        const engine::Color c = image->GetColor();
        const float t = static_cast<float>(GetWorld().GetTime().step);
        // Each frame closes a fraction of the gap that is left: with a step of 0.02, a channel
        // going from 1 to 0.5 moves to 0.99, then 0.9802, slowing as it nears the target.
        image->SetColor({c.r + (targetColor.r - c.r) * t, c.g + (targetColor.g - c.g) * t,
                         c.b + (targetColor.b - c.b) * t, c.a + (targetColor.a - c.a) * t});
        co_await engine::NextFrame();
    }
}

engine::Routine TitlesSceneController::Run() {
    engine::World& w = GetWorld();
    StartRoutine(MusicFade());
    // The music fade has already been started, so it is used on this path too; only the wait and
    // the scroll are left out.
    if (TitlesWasShown(w)) {
        w.GetTrace().Add("credits seen before");
        if (engine::Image* b = bg.Get()) b->SetColor(greyColor);
        if (engine::LayoutRect* c = credits.Get()) c->GetObject().SetLive(false);
        Finish();
        co_return;
    }
    co_await engine::Seconds(startWaitTime);
    w.GetTrace().Add("credits roll");
    StartRoutine(ChangeColor(bg, greyColor, GreyDelay));
    // A pivot starting at 1 reaches 0 in 50 seconds. Without a credits block the loop ends at once
    // and the trace reads "credits end".
    while (credits && credits->GetPivot().y > 0 && !shouldSkip) {
        const engine::Vec2 p = credits->GetPivot();
        // Held at 0: the last step may overshoot, the block ends where it should.
        const float y = p.y - static_cast<float>(w.GetTime().step / ScrollTime);
        credits->SetPivot({p.x, y > 0 ? y : 0.f});
        co_await engine::NextFrame();
    }
    w.GetTrace().Add(shouldSkip ? "credits skipped" : "credits end");
    Finish();
}

void TitlesSceneController::Finish() {
    engine::World& w = GetWorld();
    // Stored before the panel opens, so the flag is set by then, and it is kept even when no panel
    // is found.
    SetTitlesWasShown(w, true);
    if (engine::Image* b = bg.Get()) b->GetObject().SetLive(false);
    if (PausePanel* p = PausePanel::Instance(w)) p->SetPausePanelState(true, true, false);
}

}  // namespace game
