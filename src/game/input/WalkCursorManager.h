#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// Switches the framework's walk cursor on or off and remembers the choice.
class WalkCursorManager : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<WalkCursorManager>& d);

    static constexpr const char* WalkCursorEnabledKey = "WalkCursorEnabled";

    void Show();
    void Hide();

    void OnStart() override;
};

}  // namespace game
