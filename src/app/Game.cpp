/*
 * Builds a world with its services, registered types and content, then starts a scene in it.
 * CreateGameWorld has to come first, since LaunchGame and StartGameIn look their scene up in the
 * content it loads.
 */
#include "app/Game.h"

#include "adventure/Content.h"
#include "adventure/Register.h"
#include "game/Register.h"
#include "services/Services.h"

namespace app {

std::unique_ptr<engine::World> CreateGameWorld(const engine::WorldSettings& settings,
                                               services::ServiceSettings serviceSettings,
                                               const std::filesystem::path& contentDir) {
    auto world = std::make_unique<engine::World>(settings);
    serviceSettings.dataDir = settings.dataDir;
    // A settings file that does not exist is no error and the caller's settings stand; one that
    // exists but cannot be loaded ends the creation with a ContentError.
    if (!settings.dataDir.empty()) {
        auto file = settings.dataDir / kServiceSettingsFileName;
        std::string error;
        if (std::filesystem::exists(file) && !services::LoadServiceSettings(file, serviceSettings, &error))
            throw engine::ContentError(file.string() + ": " + error);
    }
    // The callbacks hold the plain pointer, which stays valid when the unique_ptr is handed to the
    // caller.
    engine::World* w = world.get();
    world->SetShared(std::make_shared<services::Services>(
        serviceSettings, [w](const std::string& line) { w->GetTrace().Add(line); },
        [w](engine::LogLevel level, const std::string& line) { w->GetLog().Write(level, line); },
        [w](std::function<void()> fn) { w->Post(std::move(fn)); }));
    adventure::RegisterAdventure(*world);
    game::RegisterGame(*world);
    world->LoadContent(contentDir);
    adventure::CheckContent(*world);  // links between content pieces, once all are read
    return world;
}

void LaunchGame(engine::World& world) {
    if (!world.FindSceneDef(0)) throw engine::ContentError("the content has no start-up scene (build position 0)");
    world.LoadScene(0);
}

// An unknown scene gives false here, where LaunchGame throws.
bool StartGameIn(engine::World& world, const std::string& scene) {
    if (!world.FindSceneDef(scene)) return false;
    return world.LoadScene(scene);
}

}  // namespace app
