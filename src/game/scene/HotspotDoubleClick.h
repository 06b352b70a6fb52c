#pragma once
#include "adventure/Hotspot.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Two presses of the primary button on this hotspot within `catchTime`
// seconds set global variable 38 and run `interaction`. The gap is counted
// from the first press, so every further press within it counts again.
//
// Trace: the error-level log line "Double Click: OBJECT".
class HotspotDoubleClick : public engine::Component, public adventure::ObjectPressListener {
public:
    static constexpr int DoubleClicked = 38;
    static void Describe(engine::TypeBuilder<HotspotDoubleClick>& d);

    void OnCreate() override;
    void OnObjectPressed() override;

    const adventure::Sequence* interaction = nullptr;
    engine::Ref<adventure::Hotspot> hotspot;
    double lastClickTime = 0;
    double catchTime = 0.2;

private:
    bool seenPress_ = false;
};

}  // namespace game
