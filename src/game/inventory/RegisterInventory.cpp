/*
 * Enters the inventory components in the type registry of the given world, each under a text name.
 */
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/inventory/HighlightCraftingInventoryItem.h"
#include "game/inventory/HighlightInventoryItem.h"
#include "game/inventory/InventoryItemHelper.h"
#include "game/inventory/InventorySizeFitter.h"
#include "game/inventory/InventorySounds.h"
#include "game/inventory/ShowInventoryHelper.h"

namespace game {

void RegisterInventory(engine::World& world) {
    auto& t = world.Types();
    // The name is a separate string, so renaming a class does not change it. The two highlighters
    // get their frame order from FrameOrder in Describe, not from their places here.
    t.Register<ShowInventoryHelper>("ShowInventoryHelper");
    t.Register<InventorySizeFitter>("InventorySizeFitter");
    t.Register<InventoryItemHelper>("InventoryItemHelper");
    t.Register<InventorySounds>("InventorySounds");
    t.Register<HighlightInventoryItem>("HighlightInventoryItem");
    t.Register<HighlightCraftingInventoryItem>("HighlightCraftingInventoryItem");
}

}  // namespace game
