/*
 * Plays the opening logo sequence, then opens the menu panel or goes on into a game. Creation
 * hides the loading canvas and passes the volumes from PausePanel to the framework; start launches
 * one routine, whose steps are all timed from a common beginning. State shared through the world
 * holds the new-game request and the mark that a save was looked for. The routine fetches its
 * object references again after each wait, as an object may be gone by then.
 */
#include "game/shell/MainMenuController.h"

#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Visual.h"
#include "game/shell/AutoSave.h"
#include "game/shell/PausePanel.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/Vocabulary.h"

namespace game {

namespace {
// What the framework's cursor takes as "no custom cursor": no picture, and a
// size no icon could have.
constexpr float ClearedCursorSize = 2147483648.f;
}  // namespace

void MainMenuController::Describe(engine::TypeBuilder<MainMenuController>& d) {
    d.Field("mainCanvas", &MainMenuController::mainCanvas)
        .Field("loadingCanvas", &MainMenuController::loadingCanvas)
        .Field("veldtrineLogo", &MainMenuController::veldtrineLogo)
        .Field("brambleonLogo", &MainMenuController::brambleonLogo)
        .Field("quillfernLogo", &MainMenuController::quillfernLogo)
        .Field("audioSource", &MainMenuController::audioSource)
        .Field("audioClips", &MainMenuController::audioClips);
}

// The flag lives in the world's shared state, so it can be read and set without a controller at
// hand.
bool MainMenuController::ShouldStartNewGame(engine::World& world) {
    return world.Shared<MainMenuShared>().shouldStartNewGame;
}

void MainMenuController::SetShouldStartNewGame(engine::World& world, bool value) {
    world.Shared<MainMenuShared>().shouldStartNewGame = value;
}

bool MainMenuController::HasLookedForSave(engine::World& world) { return world.Shared<MainMenuShared>().lookedForSave; }

// A null canvas is accepted, so callers can pass the result of `Get()` unchecked.
void MainMenuController::FadeCanvas(engine::Canvas* canvas, float alpha, float duration, bool realTime) {
    if (!canvas) return;
    std::vector<engine::Visual*> graphics;
    canvas->GetObject().CollectInTree(graphics);
    for (engine::Visual* g : graphics) g->FadeAlphaTo(alpha, duration, realTime);
}

void MainMenuController::OnCreate() {
    // The loading screen starts invisible.
    FadeCanvas(loadingCanvas.Get(), 0, 0.0001f, true);
    engine::World& world = GetWorld();
    auto& fw = adventure::Framework::Of(world);
    fw.SetMusicVolume(PausePanel::MusicVolume(world));
    fw.SetSfxVolume(PausePanel::SFXVolume(world));
}

void MainMenuController::OnStart() { StartRoutine(MainMenuRoutine()); }

// Turns an offset from the sequence's start into the wait that remains: start 10, offset 5 and a
// clock at 12 give 3. Because each step is measured from the start, a late frame does not push the
// later ones back. The result is negative once the moment has passed.
double MainMenuController::Until(double since, double at) const {
    return since + at - GetWorld().GetTime().time;
}

engine::Routine MainMenuController::MainMenuRoutine() {
    const double start = GetWorld().GetTime().time;
    double wait = 0;

    wait = Until(start, AudioAt);
    co_await engine::Seconds(wait);
    if (auto* a = audioSource.Get()) a->Play();

    wait = Until(start, QuillfernAt);
    co_await engine::Seconds(wait);
    if (auto* q = quillfernLogo.Get()) q->FireTrigger("ShowQuillfernLogo");

    wait = Until(start, BrambleonAt);
    co_await engine::Seconds(wait);
    if (auto* b = brambleonLogo.Get()) b->GetObject().SetLive(true);
    if (auto* q = quillfernLogo.Get()) q->GetObject().SetLive(false);
    // Index 1 needs at least two clips; with fewer, the source keeps the clip it has and is played
    // again below.
    if (auto* a = audioSource.Get(); a && audioClips.size() > 1) a->SetClip(audioClips[1]);
    if (auto* b = brambleonLogo.Get()) b->FireTrigger("ShowBrambleonLogo");
    if (auto* a = audioSource.Get()) a->Play();

    wait = Until(start, VeldtrineAt);
    co_await engine::Seconds(wait);
    if (auto* v = veldtrineLogo.Get()) {
        v->GetObject().SetLive(true);
        v->FireTrigger("FadeVeldtrineLogo");
    }

    wait = Until(start, FadeOutAt);
    co_await engine::Seconds(wait);
    FadeCanvas(mainCanvas.Get(), 0, 1, false);

    wait = Until(start, DecideAt);
    co_await engine::Seconds(wait);
    // Set before the check, so HasLookedForSave becomes true whether or not a save is found.
    GetWorld().Shared<MainMenuShared>().lookedForSave = true;
    if (!AutoSave::HasSavedGame(GetWorld())) {
        OpenMenuPanel();
        co_return;
    }
    if (auto* c = loadingCanvas.Get()) {
        c->GetObject().SetLive(true);
        FadeCanvas(c, 1, 1, false);
    }

    // The time between DecideAt and LoadAt lets the loading canvas fade in before the load begins.
    wait = Until(start, LoadAt);
    co_await engine::Seconds(wait);
    ContinueOrStartNewGame();
}

void MainMenuController::OpenMenuPanel() {
    if (PausePanel* panel = PausePanel::Instance(GetWorld())) panel->SetPausePanelState(true, false, false);
}

void MainMenuController::ContinueOrStartNewGame() {
    engine::World& world = GetWorld();
    AutoSave::PrepareFetchedCloudFile(world);
    // Any one of the three conditions starts a new game, so an existing save is passed over when a
    // new game was requested or the IntroWasShowed flag is not set. The save is looked for again
    // here because the routine has waited since its own check.
    if (ShouldStartNewGame(world) || !AutoSave::HasSavedGame(world) || !GetFlag(world, keys::IntroWasShowed)) {
        AutoSave::StartNewGame(world);
        return;
    }
    auto& cursor = adventure::Framework::Of(world).GetCursor();
    cursor.ClearCustomPicture();
    cursor.SetCustomSize(ClearedCursorSize);
    const bool loaded = AutoSave::LoadGame(world);
    GetLog().Debug("Load Game");
    if (!loaded) {
        // The slot refused the file (and kept it aside): go on as without a
        // save rather than leave the player on the loading screen.
        FadeCanvas(loadingCanvas.Get(), 0, 0.0001f, true);
        OpenMenuPanel();
    }
}

}  // namespace game
