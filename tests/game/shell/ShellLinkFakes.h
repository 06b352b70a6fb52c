/*
 * Provides components that tests attach in place of the game's goals panel, climbing, character
 * sound and touch controls. Each one implements a link interface next to the engine's component
 * base, so the shell can call it as it would the real one, and a test then sets or reads its
 * public fields. The goals panel needs the content's own one removed first, which the helper does.
 */
#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/shell/ShellLinks.h"

namespace shelltest {

// Stand-ins for the subsystems built on the shell, so the panel's calls to
// them can be seen.
class FakeGoalsPanel : public engine::Component, public game::GoalsPanelLink {
public:
    static void Describe(engine::TypeBuilder<FakeGoalsPanel>&) {}
    bool IsVisible() override { return visible; }
    void Hide() override { ++hides; }
    engine::Routine SetContentState(bool state, float delay) override {
        // Both lists grow together, so the same index in each belongs to one call.
        states.push_back(state);
        delays.push_back(delay);
        co_return;
    }
    void InitItems() override { ++inits; }

    bool visible = false;
    int hides = 0;
    int inits = 0;
    std::vector<bool> states;
    std::vector<float> delays;
};

// The content's own goals panel goes, so that the fake is the one the shell finds.
inline FakeGoalsPanel& ReplaceGoalsPanel(engine::World& world) {
    // Looks again after each removal, so several panels would all go. The cast leads from the link
    // to its object, whose tree is destroyed from the root.
    while (game::GoalsPanelLink* link = game::links::GoalsPanel(world)) {
        auto* c = dynamic_cast<engine::Component*>(link);
        if (!c) break;
        world.Destroy(c->GetObject().Root());
    }
    return world.CreateObject("goals").Attach<FakeGoalsPanel>();
}

class FakeClimbing : public engine::Component, public game::ClimbingLink {
public:
    static void Describe(engine::TypeBuilder<FakeClimbing>&) {}
    bool IsClimbing() override { return climbing; }
    bool climbing = true;
};

class FakeCharacterSound : public engine::Component, public game::CharacterSoundLink {
public:
    static void Describe(engine::TypeBuilder<FakeCharacterSound>&) {}
    void OnSFXVolumeChanged() override { ++calls; }
    int calls = 0;
};

class FakeTouchControls : public engine::Component, public game::TouchControlsLink {
public:
    static void Describe(engine::TypeBuilder<FakeTouchControls>&) {}
    void SetContentState(bool state) override { states.push_back(state); }
    // Kept as pairs of state and immediately, in call order.
    void SetInventoryState(bool state, bool immediately) override { inventory.push_back({state, immediately}); }
    std::vector<bool> states;
    std::vector<std::pair<bool, bool>> inventory;
};

}  // namespace shelltest
