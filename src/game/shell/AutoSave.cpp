#include "game/shell/AutoSave.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "adventure/Framework.h"
#include "adventure/SaveSlot.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/shell/CloudSaveFile.h"
#include "game/shell/GameEvents.h"
#include "game/shell/MainMenuController.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/Vocabulary.h"
#include "services/Services.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// The hints a cloud import marks as used up: (hint number, its position).
constexpr std::pair<int, int> CloudSpentHints[] = {
    {46, 0},  {39, 1},  {1, 2},   {48, 3},  {4, 4},   {2, 5},   {32, 6},  {5, 7},   {56, 8},
    {3, 9},   {45, 10}, {77, 11}, {9, 12},  {17, 13}, {6, 14},  {52, 15}, {19, 16}, {7, 17},
    {7, 18},  {78, 19}, {7, 20},  {33, 21}, {33, 22}, {8, 23},  {80, 24}, {54, 25}, {44, 57}};

// The hint manager's key scheme: "Hint", the hint number in two digits, the position.
std::string HintKey(int hint, int position) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", hint);
    return std::string("Hint") + number + std::to_string(position);
}

constexpr const char* CloudPlayerField = "playerID";
constexpr const char* CloudFileField = "saveFile";

// The download lands here first; only a checked file moves to the save path.
fs::path StagingPathFor(const fs::path& savePath) {
    return savePath.parent_path() / (savePath.filename().string() + ".cloud");
}

}  // namespace

void AutoSave::Describe(engine::TypeBuilder<AutoSave>&) {}

// The slot is the framework's; its file is "Brambleon_" + saveID + "_0.save".
static_assert(AutoSave::saveID == adventure::SaveSlot::Slot);

std::string AutoSave::GetSaveFileName() { return adventure::SaveSlot::FileName; }

std::string AutoSave::GetSaveFilePath(engine::World& world) {
    if (world.DataDir().empty()) return {};
    return world.DataDir().string() + "/" + GetSaveFileName();
}

bool AutoSave::HasSavedGame(engine::World& world) {
    const std::string path = GetSaveFilePath(world);
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool AutoSave::SaveGame(engine::World& world) { return adventure::Framework::Of(world).SaveGame(""); }

bool AutoSave::LoadGame(engine::World& world) { return adventure::Framework::Of(world).LoadGame(); }

void AutoSave::StartNewGame(engine::World& world) {
    SetFlag(world, keys::IntroWasShowed, false);
    auto& fw = adventure::Framework::Of(world);
    // The intro scene brings them back from the settings.
    fw.SetMusicVolume(0);
    fw.SetSfxVolume(0);
    fw.ChangeScene(scenes::IntroVideo, true, true);
    MainMenuController::SetShouldStartNewGame(world, false);
}

bool AutoSave::IsLoadedFromCloud(engine::World& world) { return GetFlag(world, keys::IsLoadedFromCloud, false); }
void AutoSave::SetIsLoadedFromCloud(engine::World& world, bool value) {
    SetFlag(world, keys::IsLoadedFromCloud, value);
}

bool AutoSave::FileLoadedFromCloud(engine::World& world) {
    return world.Shared<AutoSaveShared>().fileLoadedFromCloud;
}

void AutoSave::PrepareFetchedCloudFile(engine::World& world) {
    if (!FileLoadedFromCloud(world)) return;
    TakeOverCloudSave(world);
}

void AutoSave::TakeOverCloudSave(engine::World& world) {
    SetIsLoadedFromCloud(world, true);
    SetFlag(world, keys::IntroWasShowed, true);
    SetFlag(world, keys::TutorialWasShowed, true);
    for (auto [hint, position] : CloudSpentHints) world.Prefs().SetInt(HintKey(hint, position), 1);
    SetFlag(world, keys::HasActiveGoal, true);
    world.Prefs().SetInt(keys::CurrentGoalIndex, 3);
    GameEvents::Of(world).goalProgressReplaced.Raise();
}

void AutoSave::OnStart() {
    engine::World& world = GetWorld();
    auto* svc = world.FindShared<services::Services>();
    if (!svc) return;
    // Default client settings with the debug log on, then the active platform.
    services::SignInClientConfig config;
    config.debugLog = true;
    svc->signIn.Initialize(config);
    svc->signIn.Activate();
    svc->signIn.Authenticate([handle = world.Handle()](bool success) {
        if (engine::World* w = handle.Get()) OnSignedIn(*w, success);
    });
}

void AutoSave::OnSignedIn(engine::World& world, bool success) {
    auto* svc = world.FindShared<services::Services>();
    // Written at error level so they show in a release build's log.
    world.GetLog().Error(std::string("Logged In: ") + (success ? "True" : "False"));
    world.GetLog().Error("Unique ID: " + (svc ? svc->signIn.LocalUserId() : std::string()));
    if (success && !HasSavedGame(world)) StartCloudFetch(world);
}

void AutoSave::StartCloudFetch(engine::World& world) {
    auto* svc = world.FindShared<services::Services>();
    if (!svc || world.DataDir().empty()) return;
    // Both completions come on the frame thread, and only while the store
    // lives; the handle reads as no world once this one shuts down.
    svc->cloud.FindFirst(
        svc->settings.cloudClass, CloudPlayerField, svc->signIn.LocalUserId(),
        [handle = world.Handle()](const services::CloudQueryResult& found) {
            engine::World* w = handle.Get();
            if (!w || found.status != services::CloudQueryStatus::Found || !found.object) return;
            std::optional<services::CloudFile> file = found.object->GetFile(CloudFileField);
            auto* svc = w->FindShared<services::Services>();
            if (!file || !svc) return;
            svc->cloud.Download(*file, StagingPathFor(w->DataDir() / GetSaveFileName()),
                                [handle](const services::CloudDownloadResult& done) {
                                    engine::World* w = handle.Get();
                                    if (!w) return;
                                    if (done.ok) {
                                        PlaceDownloadedSave(*w);
                                    } else {
                                        std::error_code ec;
                                        fs::remove(StagingPathFor(w->DataDir() / GetSaveFileName()), ec);
                                    }
                                });
        });
}

void AutoSave::PlaceDownloadedSave(engine::World& world) {
    const fs::path savePath = world.DataDir() / GetSaveFileName();
    const fs::path staging = StagingPathFor(savePath);
    std::string why;
    bool placed = false;
    try {
        std::optional<std::string> bytes = engine::ReadWholeFile(staging);
        if (!bytes)
            why = "the download cannot be read";
        else if (cloudsave::IsSaveOfOurFormat(*bytes, &why))
            placed = cloudsave::PlaceWithoutReplacing(staging, savePath, &why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!placed) {
        std::error_code ec;
        fs::remove(staging, ec);
        world.GetLog().Warning("Cloud save discarded: " + why);
        return;
    }
    world.Shared<AutoSaveShared>().fileLoadedFromCloud = true;
    // The save and what marks it as taken over go to disk together: a quit
    // or a crash before the main menu looks for a save must not leave a save
    // whose intro reads as unseen, which the next start would replace with a
    // new game. Once the main menu has looked, the import is not taken over.
    if (MainMenuController::HasLookedForSave(world)) return;
    TakeOverCloudSave(world);
    world.Prefs().Flush();
}

}  // namespace game
