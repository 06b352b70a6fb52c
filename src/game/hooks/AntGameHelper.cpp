/*
 * Turns calls made by name into calls on the music, cursor, Steam, goals and review services of
 * the current world. The music, cursor, Steam and goal hooks look their target up on each call, so
 * no pointer is kept between calls. The review hook makes decisions of its own: it filters by
 * activation place, then by platform, and the Android answer comes back to a static method that
 * may change the stored flag. MakeHookObject creates the lasting object that carries the hooks.
 */
#include "game/hooks/AntGameHelper.h"

#include <string>

#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "game/goals/GoalsPanel.h"
#include "game/media/MusicManager.h"
#include "game/platform/AndroidNativeFunctions.h"
#include "game/platform/NativeReviewRequest.h"
#include "game/platform/OpenURL.h"
#include "game/platform/SteamBrambleon.h"
#include "game/shell/AutoSave.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/Vocabulary.h"

namespace game {

namespace {

// The goals panel the singleton answers with, quietly: a hook stays silent
// when there is none.
GoalsPanel* Goals(engine::World& world) { return GoalsPanel::InstanceIfAny(world); }

// Null when the world has no shared framework, which both cursor hooks test for. The pointer leads
// into the framework, so use it at once and do not store it.
adventure::Cursor* FrameworkCursor(engine::World& world) {
    auto* framework = world.FindShared<adventure::Framework>();
    return framework ? &framework->GetCursor() : nullptr;
}

// Runs the step at once or drops it: an unlock made while there is no Steam component is not
// queued here. The step receives a reference, so the lambdas need no null test.
template <class F>
void WithSteam(engine::World& world, F&& step) {
    if (SteamBrambleon* steam = SteamBrambleon::InstanceIfAny(world)) step(*steam);
}

// Shared per world rather than held in a static, so each world makes its own decision about the
// hook object.
struct HookObjectMade {
    bool made = false;
};

}  // namespace

// The strings are what the content calls. A method can be renamed freely, but changing its string
// cuts off the sequences that use it.
void AntGameHelper::Describe(engine::TypeBuilder<AntGameHelper>& d) {
    d.Handler("FadeOutMusic", &AntGameHelper::FadeOutMusic)
        .Handler("FadeInMusic", &AntGameHelper::FadeInMusic)
        .Handler("SetEmptyCutsceneCursor", &AntGameHelper::SetEmptyCutsceneCursor)
        .Handler("SetNonEmptyCutsceneCursor", &AntGameHelper::SetNonEmptyCutsceneCursor)
        .Handler("_UnlockRolyPoly", &AntGameHelper::UnlockRolyPoly)
        .Handler("_UnlockDistractor", &AntGameHelper::UnlockDistractor)
        .Handler("_UnlockSneaky", &AntGameHelper::UnlockSneaky)
        .Handler("_UnlockExploiter", &AntGameHelper::UnlockExploiter)
        .Handler("_UnlockDJ", &AntGameHelper::UnlockDJ)
        .Handler("_UnlockSycophant", &AntGameHelper::UnlockSycophant)
        .Handler("_AddCoward", &AntGameHelper::AddCoward)
        .Handler("_AddStinky", &AntGameHelper::AddStinky)
        .Handler("_AddBully", &AntGameHelper::AddBully)
        .Handler("_AddDelegator", &AntGameHelper::AddDelegator)
        .Handler("StartGoal", &AntGameHelper::StartGoal)
        .Handler("CompleteGoal", &AntGameHelper::CompleteGoal)
        .Handler("ShowReviewDialog", &AntGameHelper::ShowReviewDialog);
}

bool AntGameHelper::ShouldShowRateUs(engine::World& world) { return GetFlag(world, keys::ShouldShowRateUs, true); }
// OnReviewAnswer stores false here after a positive answer, and the Android branch of
// ShowReviewDialog reads it back.
void AntGameHelper::SetShouldShowRateUs(engine::World& world, bool value) {
    SetFlag(world, keys::ShouldShowRateUs, value);
}

void AntGameHelper::FadeOutMusic() {
    if (MusicManager* music = MusicManager::InstanceIfAny(GetWorld())) music->FadeOutAll();
}

void AntGameHelper::FadeInMusic() {
    if (MusicManager* music = MusicManager::InstanceIfAny(GetWorld())) music->FadeInCurrent();
}

void AntGameHelper::SetEmptyCutsceneCursor() {
    if (adventure::Cursor* cursor = FrameworkCursor(GetWorld())) cursor->SetWaitCursorSize(0);
}

void AntGameHelper::SetNonEmptyCutsceneCursor() {
    // Takes the walk cursor's present size, not one remembered by SetEmptyCutsceneCursor, so a
    // different wait cursor size from before the cutscene is not brought back.
    if (adventure::Cursor* cursor = FrameworkCursor(GetWorld())) cursor->SetWaitCursorSize(cursor->WalkCursorSize());
}

void AntGameHelper::UnlockRolyPoly() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.UnlockRolyPoly(true); });
}
void AntGameHelper::UnlockDistractor() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.UnlockDistractor(true); });
}
void AntGameHelper::UnlockSneaky() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.UnlockSneaky(true); });
}
void AntGameHelper::UnlockExploiter() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.UnlockExploiter(true); });
}
void AntGameHelper::UnlockDJ() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.UnlockDJ(true); });
}
void AntGameHelper::UnlockSycophant() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.UnlockSycophant(true); });
}
// The Add hooks pass 1 on each call, so a sequence that runs twice passes it twice; the Unlock
// hooks pass a plain true.
void AntGameHelper::AddCoward() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.AddCoward(1); });
}
void AntGameHelper::AddStinky() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.AddStinky(1); });
}
void AntGameHelper::AddBully() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.AddBully(1); });
}
void AntGameHelper::AddDelegator() {
    WithSteam(GetWorld(), [](SteamBrambleon& s) { s.AddDelegator(1); });
}

void AntGameHelper::StartGoal(int index) {
    if (GoalsPanel* goals = Goals(GetWorld())) goals->StartGoal(index);
}

void AntGameHelper::CompleteGoal(int index) {
    if (GoalsPanel* goals = Goals(GetWorld())) goals->CompleteGoal(index);
}

void AntGameHelper::ShowReviewDialog(int activationPlace) {
    engine::World& world = GetWorld();
    // Logged ahead of the tests, so the line appears even for a call that ends up showing nothing.
    world.GetLog().Error("Try to ask for review!: " + std::to_string(activationPlace));
    // Place 0 is for players who started here, place 1 for those who brought
    // their game over from the cloud.
    const bool fromCloud = AutoSave::IsLoadedFromCloud(world);
    // With an imported game, place 0 stops here and place 1 goes on; without one it is the other
    // way round. Place 2 passes both tests.
    if (activationPlace == 0 && fromCloud) return;
    if (activationPlace == 1 && !fromCloud) return;

    switch (world.GetPlatform().platform) {
        case engine::Platform::IPhone:
            // The platform's own prompt decides whether it shows; our flag is Android's.
            NativeReviewRequest::RequestReview(world);
            break;
        case engine::Platform::Android: {
            if (!ShouldShowRateUs(world)) return;
            // The answer may come after this object is gone; the world is still there.
            engine::World* w = &world;
            AndroidNativeFunctions::ShowAlert(world, "Please tell us how much you loved Brambleon", "Rate Brambleon",
                                              "OK", "No, thank you", "Later",
                                              [w](DialogInterface button) { OnReviewAnswer(*w, button); });
            break;
        }
        case engine::Platform::Desktop: break;
    }
}

void AntGameHelper::OnReviewAnswer(engine::World& world, DialogInterface button) {
    switch (button) {
        case DialogInterface::Positive:
            world.GetLog().Error("Review: Positive");
            // Stored before the store page opens, so the flag is already off when the player is
            // sent out of the game.
            SetShouldShowRateUs(world, false);
            OpenStorePage(world);
            break;
        case DialogInterface::Negative:
            // Asked again at the next activation place.
            world.GetLog().Error("Review: Negative");
            break;
        // Leaves the flag alone, just as Negative does; the two answers differ only in their log
        // line.
        case DialogInterface::Neutral: world.GetLog().Error("Review: Neutral"); break;
    }
}

void MakeHookObject(engine::World& world) {
    auto& state = world.Shared<HookObjectMade>();
    // With no active scene the call ends before anything is marked, so a later scene change can
    // still do the work.
    if (state.made || !world.ActiveScene()) return;
    // Set before the search, so content with its own AntGameHelper settles the matter too: later
    // scene changes neither search again nor make an object, even if that one has gone.
    state.made = true;
    if (!world.FindAll<AntGameHelper>(true).empty()) return;

    std::string name = AntGameHelper::DefaultObjectName;
    if (auto* framework = world.FindShared<adventure::Framework>()) {
        const std::string wanted = framework->HookObjectName();
        // An empty name from the framework counts as none and leaves the default in place.
        if (!wanted.empty()) name = wanted;
    }
    engine::Object& o = world.CreateObject(name);
    world.KeepAcrossScenes(o);
    o.Attach<AntGameHelper>();
}

}  // namespace game
