/*
 * Runs the whole game inside a test and lets the test look at what it did. A test builds the game
 * on a temporary data folder, starts a scene or launches it, advances it by frames or seconds, and
 * then reads the trace and the log. The stepping helpers go through one loop, so the wait for
 * service work holds for each frame however it is asked for. To check what one action caused, take
 * a mark first, act, then ask for the trace since that mark.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameWorld.h"
#include "game/shell/PausePanel.h"
#include "services/Services.h"
#include "support/TempFolder.h"

namespace shelltest {

namespace fs = std::filesystem;

// A data folder of the test's own, gone afterwards.
using DataDir = testsupport::TempFolder;

// The whole game on the bundled content, stepped the way the runner steps it
// (cloud work handed over before each frame).
class Game {
public:
    explicit Game(const fs::path& data, engine::WorldSettings settings = {}, services::ServiceSettings svc = {}) {
        // The data folder passed in wins over one already in the settings.
        settings.dataDir = data;
        world = game::CreateGameWorld(settings, svc, BRAMBLEON_CONTENT_DIR);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Waiting here makes a worker's result land in a set frame instead of one that depends
            // on thread timing.
            Services().WaitIdle();
            world->Step();
        }
    }
    // The half rounds to the nearest frame: at 60 frames a second, 1.05 s gives 63.5, cut to 63.
    void Run(double seconds) { Step(static_cast<int>(seconds * world->Settings().fps + 0.5)); }
    void StartIn(const std::string& scene) { ASSERT_TRUE(game::StartGameIn(*world, scene)); }
    void Launch() { game::LaunchGame(*world); }
    void StepUntilScene(const std::string& scene, int limit = 600) {
        for (int i = 0; i < limit && world->ActiveSceneName() != scene; ++i) Step();
        ASSERT_EQ(world->ActiveSceneName(), scene);
    }

    // In the first location with its opening over and the intro seen: the
    // menu panel may open there.
    void ReadyInFirstLocation() {
        Prefs().SetInt("IntroWasShowed", 1);
        StartIn("1_LOCATION");
        Step(2);
        Fw().SetGlobal(21, true);
        Fw().SetGlobal(34, true);
        Fw().SetLocal(8, true);
    }

    adventure::Framework& Fw() { return adventure::Framework::Of(*world); }
    engine::PreferenceStore& Prefs() { return world->Prefs(); }
    services::Services& Services() { return *world->FindShared<services::Services>(); }
    game::PausePanel& Panel() {
        game::PausePanel* p = game::PausePanel::Instance(*world);
        if (!p) throw std::runtime_error("no menu panel");
        return *p;
    }
    engine::Object& Obj(const std::string& name) {
        engine::Object* o = world->FindObject(name, true);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // An unknown name throws, so a missing object is not mistaken for a hidden one.
    bool Shown(const std::string& name) { return Obj(name).LiveInTree(); }
    void Press(const std::string& key) {
        world->GetInput().QueueKeyTap(key);
        Step();
    }

    // The count is also the index of the next line to be written.
    size_t Mark() const { return world->GetTrace().Lines().size(); }
    // Trace lines since `mark` that start with `prefix`.
    std::vector<std::string> TraceSince(size_t mark, const std::string& prefix = "") const {
        std::vector<std::string> out;
        const auto& lines = world->GetTrace().Lines();
        for (size_t i = mark; i < lines.size(); ++i)
            if (lines[i].text.rfind(prefix, 0) == 0) out.emplace_back(lines[i].text);
        return out;
    }
    // Finds the text anywhere in a line, while the prefix above must start it.
    bool Traced(size_t mark, const std::string& text) const {
        for (auto& t : TraceSince(mark))
            if (t.find(text) != std::string::npos) return true;
        return false;
    }
    int LogCount(const std::string& text) const {
        int n = 0;
        for (auto& l : world->GetLog().Lines()) n += l.text == text ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::World> world;
};

}  // namespace shelltest
