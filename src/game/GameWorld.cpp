#include "game/GameWorld.h"

#include "adventure/Content.h"
#include "adventure/Register.h"
#include "game/Register.h"
#include "game/shell/KeepAcrossScenes.h"
#include "game/shell/Vocabulary.h"
#include "services/Services.h"

namespace game {

std::unique_ptr<engine::World> CreateGameWorld(const engine::WorldSettings& settings,
                                               services::ServiceSettings serviceSettings,
                                               const std::filesystem::path& contentDir,
                                               const std::function<void(services::ServiceSettings&)>& overlay) {
    auto world = std::make_unique<engine::World>(settings);
    serviceSettings.dataDir = settings.dataDir;
    if (!settings.dataDir.empty()) {
        auto file = settings.dataDir / kServiceSettingsFileName;
        std::string error;
        if (std::filesystem::exists(file) && !services::LoadServiceSettings(file, serviceSettings, &error))
            throw engine::ContentError(file.string() + ": " + error);
    }
    if (overlay) overlay(serviceSettings);
    // Stats kept in a folder the settings file names are the player's, whatever the run's folder is.
    serviceSettings.durableWrites = settings.durableWrites || serviceSettings.dataDir != settings.dataDir;
    // The services may hear from their worker while the world shuts down:
    // they reach it only through a handle that reads as gone by then.
    const engine::WorldHandle handle = world->Handle();
    world->SetShared(std::make_shared<services::Services>(
        serviceSettings,
        [handle](const std::string& line) {
            if (engine::World* w = handle.Get()) w->GetTrace().Add(line);
        },
        [handle](engine::LogLevel level, const std::string& line) {
            if (engine::World* w = handle.Get()) w->GetLog().Write(level, line);
        },
        [handle](std::function<void()> fn) { handle.Post(std::move(fn)); }));
    // While a native dialog is up the game hears nothing of the player.
    world->FindShared<services::Services>()->dialogs.SetOpenListener([handle](bool open) {
        if (engine::World* w = handle.Get()) w->GetInput().SetHeldByModal(open);
    });
    adventure::RegisterAdventure(*world);
    RegisterGame(*world);
    world->LoadContent(contentDir);
    adventure::CheckContent(*world);  // links between content pieces, once all are read
    return world;
}

void LaunchGame(engine::World& world) {
    if (!world.FindSceneDef(0)) throw engine::ContentError("the content has no start-up scene (build position 0)");
    world.LoadScene(0);
}

namespace {

// Whether an object written in a scene file, or anything under it, carries a
// component that keeps it across scene changes.
bool OutlivesItsScene(const engine::Json& object) {
    if (!object.is_object()) return false;
    if (auto c = object.find("components"); c != object.end() && c->is_array())
        for (const engine::Json& comp : *c)
            if (comp.is_object() && comp.contains("type") && comp["type"].is_string() &&
                KeepsItsObjectAcrossScenes(comp["type"].get<std::string>()))
                return true;
    if (auto ch = object.find("children"); ch != object.end() && ch->is_array())
        for (const engine::Json& child : *ch)
            if (OutlivesItsScene(child)) return true;
    return false;
}

}  // namespace

bool StartGameIn(engine::World& world, const std::string& scene) {
    const engine::SceneDef* target = world.FindSceneDef(scene);
    if (!target) return false;
    // A normal start has been through the main menu before any other scene
    // but the start-up one: what the main menu keeps (the menu panel) is made
    // first, in the persistent scene, and then hears the change to `scene`.
    const engine::SceneDef* menu = world.FindSceneDef(scenes::MainMenu);
    if (menu && target != menu && target->buildIndex != 0 && menu->json.contains("objects") &&
        menu->json["objects"].is_array())
        for (const engine::Json& root : menu->json["objects"])
            if (OutlivesItsScene(root)) world.SpawnKept(*menu, root["name"].get<std::string>());
    return world.LoadScene(scene);
}

}  // namespace game
