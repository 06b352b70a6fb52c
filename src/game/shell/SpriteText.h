#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class WorldText;
}

namespace game {

// A text drawn in the game world on top of the sprite it belongs to (the
// hint countdown): it sorts itself right above its parent's sprite.
class SpriteText : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SpriteText>& d);

    void OnStart() override;
    void SetText(const std::string& text);

    engine::Ref<engine::WorldText> textMesh;
};

}  // namespace game
