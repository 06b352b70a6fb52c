#include "game/shell/SceneLoader.h"

#include "engine/core/World.h"

namespace game {

namespace {
struct SceneLoaderShared {
    engine::Ref<SceneLoader> instance;
};
}  // namespace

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

SceneLoader* SceneLoader::instance() {
    engine::World* w = engine::World::Current();
    return w ? w->Shared<SceneLoaderShared>().instance.Get() : nullptr;
}

void SceneLoader::OnCreate() { GetWorld().Shared<SceneLoaderShared>().instance = this; }

void SceneLoader::SLoadScene(const std::string& scene) {
    if (engine::World* w = engine::World::Current()) w->LoadScene(scene);
}

void SceneLoader::SLoadScene(int index) {
    if (engine::World* w = engine::World::Current()) w->LoadScene(index);
}

void SceneLoader::LoadScene(const std::string& scene) { SLoadScene(scene); }
void SceneLoader::LoadScene(int index) { SLoadScene(index); }

std::string SceneLoader::GetActiveScene() {
    engine::World* w = engine::World::Current();
    return w ? w->ActiveSceneName() : std::string();
}

}  // namespace game
