/*
 * Works out the rectangle an object's sprite covers in the world and gives the sprite's name. Both
 * answers allow for a null sprite.
 */
#include "engine/media/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Object.h"

namespace engine {

const std::string& SpriteRenderer::SpriteName() const {
    // Static, so that the returned reference outlives the call.
    static const std::string none;
    return sprite ? sprite->name : none;
}

Rect SpriteRenderer::WorldBounds() const {
    Vec3 p = GetObject().Position();
    if (!sprite) return {p.x, p.y, 0, 0};
    Vec3 s = GetObject().WorldScale();
    Vec2 size = sprite->WorldSize();
    // The size ignores the sign of the scale, which only mirrors the pivot; a flip flag and a
    // negative scale cancel out. With width 2 and pivot 0.25 the rectangle starts 0.5 left of the
    // object, mirrored 1.5.
    float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    // Flipping (by flag or by a negative scale) mirrors the pivot too.
    float px = (flipX != (s.x < 0)) ? 1 - sprite->pivot.x : sprite->pivot.x;
    float py = (flipY != (s.y < 0)) ? 1 - sprite->pivot.y : sprite->pivot.y;
    return {p.x - px * w, p.y - py * h, w, h};
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& d) {
    d.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawLayer", &SpriteRenderer::drawLayer)
        .Field("drawOrder", &SpriteRenderer::drawOrder)
        .Field("materialColor", &SpriteRenderer::materialColor);
}

}  // namespace engine
