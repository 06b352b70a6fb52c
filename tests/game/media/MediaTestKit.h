#pragma once
#include <string>
#include <vector>

#include "../../adventure/AdventureFixture.h"
#include "engine/core/World.h"

namespace game {
void RegisterMedia(engine::World& world);
}

namespace mediagame {

// Content written to files and loaded as the game loads it, with the media
// types registered; the adventure fixture does the rest.
class MediaGame : public advtest::Game {
public:
    explicit MediaGame(const std::string& assets, const std::vector<std::string>& scenes = {})
        : advtest::Game(assets, scenes, [](engine::World& w) { game::RegisterMedia(w); }) {}
    void Restart() { advtest::Game::Restart([](engine::World& w) { game::RegisterMedia(w); }); }

    // Changes scene the way a scripted sequence does and steps that frame.
    void Go(const std::string& scene) {
        ASSERT_TRUE(Fw().ChangeScene(scene));
        W().Step();
        ASSERT_EQ(W().ActiveSceneName(), scene);
    }
    void Seconds(double s) { W().Run(s); }

    // Trace lines since the last call that start with one of the prefixes.
    std::vector<std::string> New(std::vector<std::string> prefixes) { return advtest::Only(NewTrace(), prefixes); }
};

// A bare scene at a build position.
inline std::string Scene(const std::string& name, int buildIndex, const std::string& objects = "[]") {
    return R"({"name": ")" + name + R"(", "buildIndex": )" + std::to_string(buildIndex) + R"(, "objects": )" +
           objects + "}";
}

}  // namespace mediagame
