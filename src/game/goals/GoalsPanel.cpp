#include "game/goals/GoalsPanel.h"

namespace game {

void GoalsPanel::Describe(engine::TypeBuilder<GoalsPanel>& d) {
    d.Handler("StartGoal", &GoalsPanel::StartGoal).Handler("CompleteGoal", &GoalsPanel::CompleteGoal);
}

void GoalsPanel::StartGoal(int) {}
void GoalsPanel::CompleteGoal(int) {}
bool GoalsPanel::IsVisible() { return false; }
void GoalsPanel::Hide() {}
engine::Routine GoalsPanel::SetContentState(bool, float) { co_return; }
void GoalsPanel::InitItems() {}

}  // namespace game
