#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// Leaves a short-lived marker where the screen is touched.
class TouchController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<TouchController>& d);

    void OnFrame() override;

    // The marker: an object (usually switched off) whose copies are placed.
    engine::Ref<engine::Object> touchPrefab;
};

}  // namespace game
