#include "game/shell/SceneLoader.h"

#include "engine/core/World.h"

namespace game {

void SceneLoader::Describe(engine::TypeBuilder<SceneLoader>& d) {
    // One name for both overloads: an integer argument is a build position,
    // a text one a scene name.
    d.HandlerFn("LoadScene", engine::ArgKind::Text, [](SceneLoader& s, const engine::HandlerArg& a) {
        if (a.kind == engine::HandlerArg::Kind::Int)
            s.LoadScene(a.i);
        else
            s.LoadScene(a.s);
    });
}

void SceneLoader::OnCreate() { ClaimInstance(); }

void SceneLoader::SLoadScene(engine::World& world, const std::string& scene) { world.LoadScene(scene); }

void SceneLoader::SLoadScene(engine::World& world, int index) { world.LoadScene(index); }

void SceneLoader::LoadScene(const std::string& scene) { SLoadScene(GetWorld(), scene); }
void SceneLoader::LoadScene(int index) { SLoadScene(GetWorld(), index); }

std::string SceneLoader::GetActiveScene(engine::World& world) { return world.ActiveSceneName(); }

}  // namespace game
