#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/goals/GoalsPanel.h"
#include "game/shell/GameEvents.h"

namespace shelltest {

// Stand-ins for the subsystems built on the shell, hearing and answering
// through the world's game events as the real ones do, so that what the shell
// tells them can be seen.
class FakeGoalsPanel : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<FakeGoalsPanel>&) {}
    void OnCreate() override {
        game::GameEvents& events = game::GameEvents::Of(GetWorld());
        events.goalsPanelVisible.Provide(*this, [this] { return visible; });
        events.menuPanelShown.Subscribe(*this, [this](bool shown) {
            states.push_back(!shown);
            delays.push_back(0);
            ++hides;
        });
        events.goalProgressReplaced.Subscribe(*this, [this] { ++inits; });
    }

    bool visible = false;
    int hides = 0;
    int inits = 0;
    std::vector<bool> states;
    std::vector<float> delays;
};

// The content's own goals panel goes, so that the fake is the only one.
inline FakeGoalsPanel& ReplaceGoalsPanel(engine::World& world) {
    while (game::GoalsPanel* real = world.FindFirst<game::GoalsPanel>()) world.Destroy(real->GetObject().Root());
    return world.CreateObject("goals").Attach<FakeGoalsPanel>();
}

class FakeClimbing : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<FakeClimbing>&) {}
    void OnCreate() override {
        game::GameEvents::Of(GetWorld()).antClimbing.Provide(*this, [this] { return climbing; });
    }
    bool climbing = true;
};

class FakeCharacterSound : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<FakeCharacterSound>&) {}
    void OnCreate() override {
        game::GameEvents::Of(GetWorld()).effectsVolumeChanged.Subscribe(*this, [this](float) { ++calls; });
    }
    int calls = 0;
};

class FakeTouchControls : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<FakeTouchControls>&) {}
    void OnCreate() override {
        game::GameEvents& events = game::GameEvents::Of(GetWorld());
        events.menuPanelShown.Subscribe(*this, [this](bool shown) { states.push_back(!shown); });
        events.videoCutscene.Subscribe(*this, [this](bool on) {
            if (on) inventory.push_back({false, false});
        });
    }
    std::vector<bool> states;
    std::vector<std::pair<bool, bool>> inventory;
};

}  // namespace shelltest
