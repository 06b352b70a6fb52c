/*
 * Runs a timed showing of the inventory bar: ShowInventory starts a routine that asks for the bar
 * through the inventoryBarWanted event and later asks for it to be closed. Meanwhile a flag shared
 * by the world makes ShowInventoryHelper::OnFrame hold back its own closing.
 */
#include "game/inventory/InventoryItemHelper.h"

#include <string>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/inventory/ShowInventoryHelper.h"
#include "game/shell/GameEvents.h"

namespace game {

namespace {
struct InventoryShowing {
    bool processing = false;
};
}  // namespace

void InventoryItemHelper::Describe(engine::TypeBuilder<InventoryItemHelper>& d) {
    d.Handler("ShowInventory", &InventoryItemHelper::ShowInventory);
}

bool InventoryItemHelper::Processing(engine::World& world) { return world.Shared<InventoryShowing>().processing; }

void InventoryItemHelper::SetProcessing(engine::World& world, bool on) {
    world.Shared<InventoryShowing>().processing = on;
}

void InventoryItemHelper::ShowInventory(int seconds) { StartRoutine(Showing(static_cast<float>(seconds))); }

// The time counts from the call and includes the opening delay: for 3 seconds the bar is asked for
// at 0.3 s and closed 2.7 s later.
engine::Routine InventoryItemHelper::Showing(float seconds) {
    co_await engine::Seconds(OpenDelay);
    engine::World& world = GetWorld();
    // Raised in the same step as the request below, with no wait between, so that a cutscene's
    // per-frame closing does not shut the bar again.
    SetProcessing(world, true);
    world.GetTrace().Add("inventory bar showing for " + std::to_string(static_cast<int>(seconds)) + " s");
    if (ShowInventoryHelper* h = ShowInventoryHelper::InstanceIfAny(world)) h->PlayAudio();
    GameEvents::Of(world).inventoryBarWanted.Raise(true);
    co_await engine::Seconds(seconds - OpenDelay);
    GameEvents::Of(world).inventoryBarWanted.Raise(false);
    SetProcessing(world, false);
    world.GetTrace().Add("inventory bar showing over");
}

}  // namespace game
