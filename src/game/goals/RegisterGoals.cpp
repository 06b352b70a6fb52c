/*
 * Makes GoalsPanel and GoalItemView known to the world's type registry under their own names.
 */
#include "engine/core/World.h"
#include "game/goals/GoalItemView.h"
#include "game/goals/GoalsPanel.h"

namespace game {

void RegisterGoals(engine::World& world) {
    auto& t = world.Types();
    t.Register<GoalsPanel>("GoalsPanel");
    t.Register<GoalItemView>("GoalItemView");
}

}  // namespace game
