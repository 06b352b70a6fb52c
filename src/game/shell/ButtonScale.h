#pragma once
#include "engine/core/Component.h"

namespace game {

// A control that grows while the pointer is over it. The two handlers are
// bound to the control's pointer enter and exit in content.
class ButtonScale : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ButtonScale>& d);

    void OnMouseEnterScale();
    void OnMouseExitScale();

    float scale = 1.5f;
};

}  // namespace game
