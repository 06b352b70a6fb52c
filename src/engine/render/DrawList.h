#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {

class World;

// The picture the pointer should show, written by whoever owns cursors (the
// framework); empty means the system's own arrow. world.Shared<CursorSlot>().
struct CursorSlot {
    std::string picture;
    Vec2 clickOffset;  // pixels from the picture's top left to the hot spot
    float size = 64;   // pixels
};

enum class DrawKind {
    Sprite,     // a sprite of the world, seen through the main camera
    Panel,      // an interface image: a sprite, or a plain rectangle of its colour
    Picture,    // a whole texture (TextureImage)
    Video,      // a playing video's picture: its clip's name and progress
    Label,      // an interface text
    WorldLabel, // a text in the world, sorted with the sprites
    Cursor,     // the custom cursor picture at the pointer
};

// One thing to draw. Every rectangle is in screen pixels, origin bottom left.
struct DrawItem {
    DrawKind kind = DrawKind::Panel;
    Rect rect;
    Color color;
    std::string path;     // the object it comes from ("" for the cursor)
    std::string name;     // sprite, texture, clip or cursor picture name; empty: a plain rectangle
    std::string sheet;    // the texture a sprite is cut from (may be empty)
    Rect source;          // a sprite's pixels in that sheet
    std::string text;     // what a label shows
    std::string font;     // the font's name and file, for a front end that has it
    std::string fontFile;
    float fontSize = 0;   // screen pixels
    TextAnchor align = TextAnchor::UpperLeft;
    bool flipX = false, flipY = false;
    float fill = 1;       // a filled image's amount, or a video's progress (0..1)
    bool clipped = false; // when set, only `clip` of it shows
    Rect clip;
};

// Everything a frame shows, back to front: the camera's background, the world
// (sprites and world texts by layer, then order; through the main camera, or
// in screen pixels without one), interface canvases by their
// draw order, then the cursor. Plain data: a front end draws it as it likes.
struct DrawList {
    int width = 0, height = 0;  // the screen
    Rect safeArea;
    Color background{0, 0, 0, 1};
    bool hasCamera = false;
    bool systemCursor = true;  // no custom picture set
    std::vector<DrawItem> items;
};

DrawList BuildDrawList(World& world);

// The place of a sorting layer in drawing: the known ones in their order,
// any other after them.
int DrawLayerRank(const std::string& layer);

}  // namespace engine
