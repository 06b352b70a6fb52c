#pragma once
#include <string>

#include "game/shell/Singleton.h"

namespace game {

// Scene loads for on-screen controls: each replaces every loaded scene. Bound
// by name in content ("LoadScene" with a scene name or a build position);
// the game's code does not call them.
//
// Its `instance` is the most recently created loader of the world, none once
// that one is gone.
class SceneLoader : public Singleton<SceneLoader, InstanceRule::LastCreated> {
public:
    static void Describe(engine::TypeBuilder<SceneLoader>& d);

    static void SLoadScene(engine::World& world, const std::string& scene);
    static void SLoadScene(engine::World& world, int index);
    void LoadScene(const std::string& scene);
    void LoadScene(int index);
    static std::string GetActiveScene(engine::World& world);

    void OnCreate() override;
};

}  // namespace game
