#pragma once
#include <filesystem>
#include <memory>

#include "engine/core/World.h"

namespace app {

// The file names every layer agrees on inside the data folder.
inline constexpr const char* kSaveFileName = "Brambleon_1_0.save";
inline constexpr const char* kPreferencesFileName = "preferences.json";

// One whole run of the game: a world with every layer registered and the
// content loaded. Throws engine::ContentError for bad content.
std::unique_ptr<engine::World> CreateGameWorld(const engine::WorldSettings& settings,
                                               const std::filesystem::path& contentDir);

// Starts the game as a player would: the start-up scene (build position 0).
void LaunchGame(engine::World& world);

// Starts the game in `scene`, with the objects that outlive their scenes made
// as a normal start makes them. False when there is no such scene.
bool StartGameIn(engine::World& world, const std::string& scene);

}  // namespace app
