#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class World;
}

namespace game {

// State the save code keeps for the whole run, in the world.
struct AutoSaveShared {
    // Set once a cloud save has been put at the save path in this run; never
    // cleared. Only the frame thread touches it: the import's last step, the
    // file's move into place, runs there.
    bool fileLoadedFromCloud = false;
};

// The single save slot, the start of a new game and the one-time import of a
// cloud save. The operations are static and work on the world they are given;
// the component (in the main menu) signs the player in when it starts and
// fetches their cloud save when there is no local one.
class AutoSave : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<AutoSave>& d);

    static constexpr int saveID = 1;

    // True when the slot was written.
    static bool SaveGame(engine::World& world);
    // False when there was no usable save (a broken one is moved aside by the slot).
    static bool LoadGame(engine::World& world);
    static bool HasSavedGame(engine::World& world);
    static void StartNewGame(engine::World& world);
    static void PrepareFetchedCloudFile(engine::World& world);

    static bool IsLoadedFromCloud(engine::World& world);
    static void SetIsLoadedFromCloud(engine::World& world, bool value);
    static bool FileLoadedFromCloud(engine::World& world);

    static std::string GetSaveFileName();
    // Empty when the run has no data folder (then there is no save either).
    static std::string GetSaveFilePath(engine::World& world);

    // The cloud fetch for the signed-in player: the query, then the download
    // beside the save path, both on the service worker; then, on the frame
    // thread, the checked file moves to the save path. Public for tests.
    static void StartCloudFetch(engine::World& world);

    void OnStart() override;

private:
    static void OnSignedIn(engine::World& world, bool success);
    static void PlaceDownloadedSave(engine::World& world);
    // What marks a cloud save as taken over, in the preference store.
    static void TakeOverCloudSave(engine::World& world);
};

}  // namespace game
