#pragma once
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class World;

// A picture cut from a texture. The game tells animation frames apart by
// their sprite names, so the name is the part that matters most.
struct Sprite : Asset {
    static constexpr const char* kKind = "sprite";

    Vec2 size;                  // pixels
    float pixelsPerUnit = 100;  // pixels per world unit
    Vec2 pivot{0.5f, 0.5f};     // normalized, from the bottom-left corner
    std::string texture;        // the sheet it is cut from (may be empty)
    Vec2 offset;                // its bottom-left corner in that sheet, pixels
    // The edges a sliced image keeps at their size, pixels: manifest
    // "border": [left, bottom, right, top].
    Vec2 borderLeftBottom, borderRightTop;

    Rect PixelRect() const { return {offset.x, offset.y, size.x, size.y}; }
    Vec2 WorldSize() const { return {size.x / pixelsPerUnit, size.y / pixelsPerUnit}; }

    // Manifest kind "sprites".
    static void ReadEntry(World& world, const Json& entry, FieldContext& ctx);
};

}  // namespace engine
