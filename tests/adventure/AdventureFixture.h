#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/Content.h"
#include "adventure/Framework.h"
#include "adventure/PlayerControl.h"
#include "adventure/Register.h"
#include "engine/core/World.h"
#include "support/TempFolder.h"

namespace advtest {

namespace fs = std::filesystem;

// A player character the test moves by hand: MoveTo only records where it
// was sent; Arrive() gets it there and runs the hotspot callback.
class FakePlayer : public adventure::PlayerControl {
public:
    bool present = true;
    engine::Vec3 position;
    engine::Vec3 target;
    bool moving = false;
    bool running = false;
    int moves = 0;
    adventure::PlayerNames names{"AntIdle", "AntWalkC", "AntRun"};
    std::function<void()> onArrived;
    bool resetCalled = false;

    void Arrive() {
        position = target;
        moving = false;
        auto fn = std::move(onArrived);
        onArrived = nullptr;
        if (fn) fn();
    }

    bool Present() override { return present; }
    engine::Vec3 Position() override { return position; }
    void SetPosition(engine::Vec3 p) override { position = p; }
    void MoveTo(engine::Vec3 t, bool run) override {
        target = t;
        running = run;
        moving = true;
        ++moves;
        onArrived = nullptr;
    }
    bool IsMovingAlongPath() override { return moving; }
    void Halt() override {
        moving = false;
        onArrived = nullptr;
    }
    void SetWalkToHotspotTarget(engine::Ref<engine::Component>, std::function<void()> fn) override {
        onArrived = std::move(fn);
    }
    void CancelWalkToHotspot() override { onArrived = nullptr; }
    bool IsWalkingToHotspot() override { return onArrived != nullptr; }
    void ResetToDefault() override { resetCalled = true; }
    adventure::PlayerNames Names() override { return names; }
    void SetNames(const adventure::PlayerNames& n) override { names = n; }
};

// Content written to real files, loaded the way the game loads it, in a world
// with its own data folder.
class Game {
public:
    // `assets` is one manifest; each scene is {"name":..., "buildIndex":..., ...}.
    // With `realPlayer` the framework talks to the PlayerCharacter of the scenes.
    explicit Game(const std::string& assets, const std::vector<std::string>& scenes = {},
                  std::function<void(engine::World&)> registerMore = {}, bool realPlayer = false)
        : realPlayer_(realPlayer) {
        Write("assets/manifest.json", assets);
        for (size_t i = 0; i < scenes.size(); ++i) Write("scenes/scene" + std::to_string(i) + ".json", scenes[i]);
        Start(registerMore);
    }
    // A second run of the game over the same content and data folder.
    void Restart(std::function<void(engine::World&)> registerMore = {}) { Start(registerMore); }

    engine::World& W() { return *world_; }
    adventure::Framework& Fw() { return adventure::Framework::Of(*world_); }
    FakePlayer& Player() { return *player_; }
    const fs::path& DataDir() const { return data_.Path(); }

    // Loads a scene and steps the frame in which it is made.
    void Enter(const std::string& scene) {
        ASSERT_TRUE(world_->LoadScene(scene));
        world_->Step();
        ASSERT_EQ(world_->ActiveSceneName(), scene);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Step();
    }
    void Click(engine::Vec2 at, int button = 0) {
        auto& in = world_->GetInput();
        in.QueuePointerMove(at);
        in.QueuePointerButton(button, true);
        in.QueuePointerLater(button, false);
        world_->Step();
    }

    // Trace lines since the last call, without their stamps.
    std::vector<std::string> NewTrace() {
        std::vector<std::string> out;
        const auto& lines = world_->GetTrace().Lines();
        for (; seen_ < lines.size(); ++seen_) out.emplace_back(lines[seen_].text);
        return out;
    }
    bool Logged(const std::string& part) const {
        for (auto& l : world_->GetLog().Lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

private:
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((content_.Path() / rel).parent_path());
        std::ofstream(content_.Path() / rel) << text;
    }
    void Start(const std::function<void(engine::World&)>& registerMore) {
        world_.reset();
        seen_ = 0;
        engine::WorldSettings s;
        s.dataDir = data_.Path();
        world_ = std::make_unique<engine::World>(s);
        adventure::RegisterAdventure(*world_);
        if (registerMore) registerMore(*world_);
        world_->LoadContent(content_.Path());
        adventure::CheckContent(*world_);
        if (realPlayer_) return;
        auto p = std::make_unique<FakePlayer>();
        player_ = p.get();
        adventure::Framework::Of(*world_).SetPlayerControl(std::move(p));
    }

    testsupport::TempFolder content_{"adv-content"}, data_{"adv-data"};
    std::unique_ptr<engine::World> world_;
    FakePlayer* player_ = nullptr;
    size_t seen_ = 0;
    bool realPlayer_ = false;
};

// Keeps only the lines that start with one of the prefixes.
inline std::vector<std::string> Only(const std::vector<std::string>& lines, std::vector<std::string> prefixes) {
    std::vector<std::string> out;
    for (auto& l : lines)
        for (auto& p : prefixes)
            if (l.rfind(p, 0) == 0) {
                out.push_back(l);
                break;
            }
    return out;
}

}  // namespace advtest

namespace advtest {

// What the handlers of test objects were called with, in order.
struct Journal {
    std::vector<std::string> lines;
};

// A receiver of by-name calls from sequences and hooks.
struct Probe : engine::Component {
    static void Describe(engine::TypeBuilder<Probe>& d) {
        d.Handler("Ping", &Probe::Ping)
            .Handler("Count", &Probe::Count)
            .Handler("Say", &Probe::Say)
            .Handler("Boom", &Probe::Boom)
            .Handler("StopEverything", &Probe::StopEverything);
    }
    void Note(const std::string& s) { GetWorld().Shared<Journal>().lines.push_back(GetObject().Name() + "." + s); }
    void Ping() { Note("Ping"); }
    void Count(int n) { Note("Count " + std::to_string(n)); }
    void Say(const std::string& s) { Note("Say " + s); }
    void Boom() { throw std::runtime_error("boom"); }
    void StopEverything() {
        Note("StopEverything");
        adventure::Framework::Of(GetWorld()).StopAllSequences();
    }
};

inline void RegisterProbe(engine::World& w) { w.Types().Register<Probe>("Probe"); }
inline std::vector<std::string>& JournalOf(engine::World& w) { return w.Shared<Journal>().lines; }

}  // namespace advtest
