#include "app/Game.h"

#include "adventure/Register.h"

namespace app {

std::unique_ptr<engine::World> CreateGameWorld(const engine::WorldSettings& settings,
                                               const std::filesystem::path& contentDir) {
    auto world = std::make_unique<engine::World>(settings);
    adventure::RegisterAdventure(*world);
    world->LoadContent(contentDir);
    return world;
}

void LaunchGame(engine::World& world) {
    if (!world.FindSceneDef(0)) throw engine::ContentError("the content has no start-up scene (build position 0)");
    world.LoadScene(0);
}

bool StartGameIn(engine::World& world, const std::string& scene) {
    if (!world.FindSceneDef(scene)) return false;
    return world.LoadScene(scene);
}

}  // namespace app
