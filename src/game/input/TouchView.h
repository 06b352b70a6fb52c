#pragma once
#include "engine/core/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// The touch marker: it goes after `delay` seconds.
class TouchView : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<TouchView>& d);

    void OnStart() override;

    float delay = 0.5f;

private:
    engine::Routine Expire();
};

}  // namespace game
