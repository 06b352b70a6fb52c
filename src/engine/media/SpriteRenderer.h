#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/Sprite.h"

namespace engine {

// Shows one sprite at its object. An AnimationPlayer on the same object sets the
// sprite to the current frame; the game reads frame names from here.
class SpriteRenderer : public Component {
public:
    const Sprite* sprite = nullptr;
    Color color;
    bool flipX = false;
    bool flipY = false;
    std::string drawLayer = "Default";
    int drawOrder = 0;
    Color materialColor;  // the object's own material; multiplies `color`

    // The name of the sprite shown, empty when none.
    const std::string& SpriteName() const;
    // The sprite's rectangle in the world (position, pivot and scale; the
    // object's rotation is ignored). Empty at the object's position without
    // a sprite.
    Rect WorldBounds() const;

    static void Describe(TypeBuilder<SpriteRenderer>& d);
};

}  // namespace engine
