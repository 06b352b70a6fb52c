#pragma once
#include "engine/core/Routine.h"
#include "game/shell/ShellLinks.h"
#include "game/shell/Singleton.h"

namespace game {

// The goals panel: the list of goal cards, kept across scenes once made.
class GoalsPanel : public Singleton<GoalsPanel>, public GoalsPanelLink {
public:
    static void Describe(engine::TypeBuilder<GoalsPanel>& d);

    void StartGoal(int k);
    void CompleteGoal(int k);

    bool IsVisible() override;
    void Hide() override;
    engine::Routine SetContentState(bool state, float delay) override;
    void InitItems() override;
};

}  // namespace game
