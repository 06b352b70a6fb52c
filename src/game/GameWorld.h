#pragma once
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/World.h"
#include "services/ServiceSettings.h"

namespace game {

// The file names every layer agrees on inside the data folder.
// Service settings of an installation (store links, keys): never in code.
inline constexpr const char* kServiceSettingsFileName = "services.json";

// One whole run of the game: a world with every layer registered, the
// services attached and the content loaded. The installation's service
// settings file in the data folder, when present, is laid over `services`;
// `overlay`, when given, goes last, so what a caller sets explicitly wins over
// the file for the fields it touches. Throws engine::ContentError for bad
// content or a bad settings file.
std::unique_ptr<engine::World> CreateGameWorld(
    const engine::WorldSettings& settings, services::ServiceSettings services, const std::filesystem::path& contentDir,
    const std::function<void(services::ServiceSettings&)>& overlay = {});

// Starts the game as a player would: the start-up scene (build position 0).
void LaunchGame(engine::World& world);

// Starts the game in `scene`, with the objects that outlive their scenes made
// as a normal start makes them. False when there is no such scene.
bool StartGameIn(engine::World& world, const std::string& scene);

}  // namespace game
