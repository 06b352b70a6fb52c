/*
 * Registers the platform component types and the two asset kinds with a world, then subscribes to
 * its active-scene changes. No platform object exists when RegisterPlatform returns; they are
 * built when such a change fires.
 */
#include "engine/core/Guarded.h"
#include "engine/core/World.h"
#include "game/platform/AndroidPermissionsCheck.h"
#include "game/platform/FacebookManager.h"
#include "game/platform/OpenURL.h"
#include "game/platform/PlatformObjects.h"
#include "game/platform/SteamBrambleon.h"
#include "game/platform/SteamTestAchievement.h"

namespace game {

void RegisterPlatform(engine::World& world) {
    auto& types = world.Types();
    types.Register<SteamBrambleon>("SteamBrambleon");
    types.Register<SteamTestAchievement>("SteamTestAchievement");
    types.Register<AndroidPermissionsCheck>("AndroidPermissionsCheck");
    types.Register<FacebookManager>("FacebookManager");
    types.Register<OpenURL>("OpenURL");

    world.Kinds().AddAssetKind("achievements", &ReadAchievementAsset);
    world.Kinds().AddAssetKind("stats", &ReadStatAsset);

    // The platform objects come with the first scene, whichever it is.
    engine::World* w = &world;
    // Runs on every change of scene, but MakePlatformObjects returns at once after its first
    // success, so the subscription can stay in place.
    world.ActiveSceneChanged().Add([w](const engine::SceneRef&, const engine::SceneRef&) {
        engine::Guarded(*w, "Making the platform objects", [w] { MakePlatformObjects(*w); });
    });
}

}  // namespace game
