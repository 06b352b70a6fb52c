#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// Fits the inventory box's slots to the screen's shape, once per scene.
class InventorySizeFitter : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<InventorySizeFitter>& d);

    static constexpr const char* ElementName = "InventoryBox";

    struct Layout {
        const char* name;
        engine::Vec2 slotSize;
        int count;
        engine::Vec2 arrowPosition;
    };
    // The layout for a screen of that many pixels; none for a screen with no
    // height or width, which has no shape to fit.
    const Layout* ChooseLayout(int width, int height) const;

    void OnCreate() override;

    engine::Vec2 aspect16_9;
    int inventoryCount16_9 = 0;
    engine::Vec2 arrowPosition16_9;
    engine::Vec2 aspect16_10;
    int inventoryCount16_10 = 0;
    engine::Vec2 arrowPosition16_10;
    engine::Vec2 aspect3_2;
    int inventoryCount3_2 = 0;
    engine::Vec2 arrowPosition3_2;
    engine::Vec2 aspect4_3;
    int inventoryCount4_3 = 0;
    engine::Vec2 arrowPosition4_3;

private:
    engine::Routine Fit();
    mutable Layout chosen_{};
};

}  // namespace game
