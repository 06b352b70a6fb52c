#pragma once
#include "engine/core/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class World;
}

namespace game {

// Lets a scripted sequence show the inventory bar for a few seconds. While a
// showing runs, nothing else closes the bar.
class InventoryItemHelper : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<InventoryItemHelper>& d);

    static constexpr float OpenDelay = 0.3f;

    // Shared by the whole run: a timed showing is under way.
    static bool Processing(engine::World& world);
    static void SetProcessing(engine::World& world, bool on);

    void ShowInventory(int seconds);

private:
    engine::Routine Showing(float seconds);
};

}  // namespace game
