#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// Scene loads for on-screen controls: each replaces every loaded scene. Bound
// by name in content ("LoadScene" with a scene name or a build position);
// the game's code does not call them.
class SceneLoader : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SceneLoader>& d);

    // The most recently created loader of this world (never cleared).
    static SceneLoader* instance();

    static void SLoadScene(const std::string& scene);
    static void SLoadScene(int index);
    void LoadScene(const std::string& scene);
    void LoadScene(int index);
    static std::string GetActiveScene();

    void OnCreate() override;
};

}  // namespace game
