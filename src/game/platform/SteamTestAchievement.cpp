/*
 * Polls the keyboard each frame and passes the reset on; outside the editor it returns before
 * reading input, and without a SteamBrambleon the keys do nothing.
 */
#include "game/platform/SteamTestAchievement.h"

#include "engine/core/World.h"
#include "game/platform/SteamBrambleon.h"

namespace game {

void SteamTestAchievement::OnFrame() {
    engine::World& world = GetWorld();
    if (!world.GetPlatform().isEditor) return;
    const engine::Input& input = world.GetInput();
    if (!input.KeyHeld("LeftShift") || !input.KeyPressed("R")) return;
    if (SteamBrambleon* steam = SteamBrambleon::InstanceIfAny(world)) steam->ResetAllStats();
}

}  // namespace game
