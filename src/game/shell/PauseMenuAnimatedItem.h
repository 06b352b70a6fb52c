#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class LayoutRect;
}

namespace game {

// An element of the menu panel that glides into place and shrinks to its
// normal size each time it is shown.
class PauseMenuAnimatedItem : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PauseMenuAnimatedItem>& d);

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

    engine::Vec2 startAnchoredPosition;   // where it stood at creation
    engine::Vec2 targetAnchoredPosition;  // set in the editor

private:
    engine::Ref<engine::LayoutRect> rect_;
};

}  // namespace game
