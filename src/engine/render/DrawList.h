#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

class World;

// Which pointer shows: the system's arrow, a picture of the game's own, the
// wait cursor (no control) or the walk cursor (over ground to walk on).
enum class CursorKind { Normal, Custom, Wait, Walk };

// The pointer a front end should show, written by whoever owns cursors (the
// framework) once a frame. world.Shared<CursorSlot>(). A picture set with
// the kind left at Normal shows as a custom one.
struct CursorSlot {
    std::string picture;
    Vec2 clickOffset;  // pixels from the picture's top left to the hot spot
    float size = 64;   // pixels, of the custom picture
    CursorKind kind = CursorKind::Normal;
    float waitSize = 64, walkSize = 64;  // pixels; 0 shows nothing
    // Where it is (screen pixels). Without a place the pointer's own: the
    // first touch, else the mouse.
    bool placed = false;
    Vec2 position;
};

// A sliced image's borders, in screen pixels: drawn at this size whatever
// the size of the rectangle.
struct Insets {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const Insets&) const = default;
};

enum class DrawKind {
    Sprite,     // a sprite of the world, seen through the main camera
    Panel,      // an interface image: a sprite, or a plain rectangle of its colour
    Picture,    // a whole texture (TextureImage)
    Video,      // a playing video's picture: its clip's name and progress
    Label,      // an interface text
    WorldLabel, // a text in the world, sorted with the sprites
    Cursor,     // the pointer: a picture, the wait or walk cursor, or the arrow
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
    // Turned counter-clockwise by `rotation` degrees about `pivot` (a point of
    // `rect`, 0..1 from its bottom left); `rect` is the unturned rectangle.
    float rotation = 0;
    Vec2 pivot{0.5f, 0.5f};
    // How an interface image fills its rectangle.
    ImageType imageType = ImageType::Simple;
    Insets border;        // Sliced
    Vec2 tileSize;        // Tiled: one copy of the picture, screen pixels
    FillMethod fillMethod = FillMethod::Horizontal;  // Filled
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fill = 1;       // a filled image's amount, or a video's progress (0..1)
    CursorKind cursor = CursorKind::Normal;  // which pointer a Cursor item is
    bool clipped = false; // when set, only `clip` of it shows
    Rect clip;
};

// Everything a frame shows, back to front: the camera's background, the world
// (sprites and world texts by layer, then order; through the main camera, or
// in screen pixels without one), interface canvases by their
// draw order, then the cursor's picture (none for the system's arrow, none
// while the input hides the cursor, none at size 0).
// Plain data: a front end draws it as it likes.
struct DrawList {
    int width = 0, height = 0;  // the screen
    Rect safeArea;
    Color background{0, 0, 0, 1};
    bool hasCamera = false;
    bool systemCursor = true;  // the system's arrow shows, its tip at `pointer`
    Vec2 pointer;              // where the pointer is
    std::vector<DrawItem> items;
};

DrawList BuildDrawList(World& world);

// The place of a sorting layer in drawing: the known ones in their order,
// any other after them.
int DrawLayerRank(const std::string& layer);

}  // namespace engine
