/*
 * Sets the slot size and the number of visible slots of the inventory box from the screen's width
 * and height. OnCreate starts Fit, which waits until the menu element can be found, asks
 * ChooseLayout for one of four layouts filled from the described fields, and applies it. The
 * screen is measured once, after the element has turned up, so a later resize has no effect.
 */
#include "game/inventory/InventorySizeFitter.h"

#include <sstream>

#include "adventure/Framework.h"
#include "adventure/Menu.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/inventory/ShowInventoryHelper.h"

namespace game {

void InventorySizeFitter::Describe(engine::TypeBuilder<InventorySizeFitter>& d) {
    d.Field("aspect16_9", &InventorySizeFitter::aspect16_9)
        .Field("inventoryCount16_9", &InventorySizeFitter::inventoryCount16_9)
        .Field("arrowPosition16_9", &InventorySizeFitter::arrowPosition16_9)
        .Field("aspect16_10", &InventorySizeFitter::aspect16_10)
        .Field("inventoryCount16_10", &InventorySizeFitter::inventoryCount16_10)
        .Field("arrowPosition16_10", &InventorySizeFitter::arrowPosition16_10)
        .Field("aspect3_2", &InventorySizeFitter::aspect3_2)
        .Field("inventoryCount3_2", &InventorySizeFitter::inventoryCount3_2)
        .Field("arrowPosition3_2", &InventorySizeFitter::arrowPosition3_2)
        .Field("aspect4_3", &InventorySizeFitter::aspect4_3)
        .Field("inventoryCount4_3", &InventorySizeFitter::inventoryCount4_3)
        .Field("arrowPosition4_3", &InventorySizeFitter::arrowPosition4_3);
}

// The bounds are tried from wide to narrow, each branch relying on the wider ones having failed.
// 1920x1080 gives about 1.78 and takes 16:9, 1280x800 gives 1.6 and takes 16:10, 1440x960 gives
// 1.5 and takes 3:2, and 1024x768, like any upright screen, falls through to 4:3.
const InventorySizeFitter::Layout* InventorySizeFitter::ChooseLayout(int width, int height) const {
    if (width <= 0 || height <= 0) return nullptr;
    const float r = static_cast<float>(width) / static_cast<float>(height);
    // The wide bounds are compared in double on the float ratio, the narrow
    // one in float: 1.7f and 1.6f round up, 1.5f is exact, and screens on the
    // edges fall the way the layouts were tuned.
    if (static_cast<double>(r) >= 1.7)
        chosen_ = {"16:9", aspect16_9, inventoryCount16_9, arrowPosition16_9};
    else if (static_cast<double>(r) >= 1.6)
        chosen_ = {"16:10", aspect16_10, inventoryCount16_10, arrowPosition16_10};
    else if (r >= 1.5f)
        chosen_ = {"3:2", aspect3_2, inventoryCount3_2, arrowPosition3_2};
    else
        chosen_ = {"4:3", aspect4_3, inventoryCount4_3, arrowPosition4_3};
    // Points into this component: the next call overwrites the layout, and the pointer must not
    // outlive the component.
    return &chosen_;
}

void InventorySizeFitter::OnCreate() { StartRoutine(Fit()); }

engine::Routine InventorySizeFitter::Fit() {
    engine::World& world = GetWorld();
    engine::Ref<adventure::MenuElement> found;
    // The menu may turn up later than this component, so the search is repeated each frame with no
    // time limit. The result is tested after the wait, so at least one frame passes before the
    // element is touched, and it must still be there then.
    for (;;) {
        if (adventure::Menu* m = adventure::Framework::Of(world).FindMenu(ShowInventoryHelper::MenuName))
            found = m->GetElement(ElementName);
        co_await engine::NextFrame();
        if (found.Get()) break;
    }
    adventure::MenuElement* element = found.Get();
    const engine::Screen& screen = world.GetScreen();
    const Layout* layout = ChooseLayout(screen.width, screen.height);
    if (!layout) {
        world.GetLog().Warning("InventorySizeFitter: the screen has no shape, the inventory box keeps its slots");
        co_return;
    }
    std::ostringstream line;
    line << "inventory layout " << layout->name << " on " << ElementName << ": slots " << layout->slotSize.x << "x"
         << layout->slotSize.y;
    // Slots can be counted only on an InventoryBox. The trace reads the count back from the box,
    // so it shows what the box holds and not what was asked for.
    if (auto* box = dynamic_cast<adventure::InventoryBox*>(element)) {
        box->SetSlotSize(layout->slotSize);
        box->SetMaxVisibleSlots(layout->count);
        line << ", " << box->MaxVisibleSlots() << " visible";
    } else {
        // Not a box: it has a size but no slots to count.
        element->SetSize(layout->slotSize);
    }
    world.GetTrace().Add(line.str());
}

}  // namespace game
