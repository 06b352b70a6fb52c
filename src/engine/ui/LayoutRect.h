#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

// The layout rectangle of an interface element.
//
// The maths, all in the parent's local space (origin at the parent's pivot,
// one unit per interface unit); P is the parent's rectangle:
//   size           = P.size * (anchorMax - anchorMin) + sizeOffset
//   reference      = P.min + P.size * lerp(anchorMin, anchorMax, pivot)
//   local position = reference + anchorOffset      (the pivot's place)
//   own rectangle  = (-pivot * size, size)             (around the pivot)
// A point p of the element maps to its parent as position + scale * p,
// and up the chain to the root canvas, which maps its own space to screen pixels
// (see Canvas). Rotations are not applied to interface elements.
//
// The x and y of the object's local position always show where the pivot is:
// code may move an element either way, by `SetAnchorOffset` or by writing
// `transform.position`, and the rectangle follows the last one written.
// When the parent's rectangle changes, the anchored position is kept and the
// local position follows. A "position" given in content for the object is
// replaced by the layout's (its z is kept). The parent is the nearest object above with a
// rectangle or a root canvas; with neither, a zero rectangle at the origin.
//
// On an object that holds the root canvas the rectangle is the canvas: the
// whole screen, in interface units; its own fields are then ignored.
class LayoutRect : public Component {
public:
    static void Describe(TypeBuilder<LayoutRect>& d);
    void OnCreate() override { Sync(); }

    Vec2 GetAnchorMin() const { return anchorMin_; }
    Vec2 GetAnchorMax() const { return anchorMax_; }
    Vec2 GetPivot() const { return pivot_; }
    Vec2 GetSizeOffset() const { return sizeOffset_; }
    Vec2 GetAnchorOffset();
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetPivot(Vec2 v);
    void SetSizeOffset(Vec2 v);
    void SetAnchorOffset(Vec2 v);
    // Sets the size that the rectangle has with its current anchors.
    void SetSize(Vec2 size);

    Rect GetRect();   // in its own space, around the pivot
    Vec2 GetSize();   // GetRect() size
    Rect GetParentRect();
    Rect GetScreenRect();  // in screen pixels, origin bottom left

    // Brings the object's local position in line with the layout (and takes a
    // local position written by code as the new anchored position).
    void Sync();

    // Points of an object's own space and screen pixels, through every parent
    // up to the root canvas (without a canvas the top of the chain is taken as
    // screen pixels). ScreenToLocal is empty when a scale on the way is zero.
    static Vec2 LocalToScreen(const Object& o, Vec2 p);
    static std::optional<Vec2> ScreenToLocal(const Object& o, Vec2 screen);
    // Screen pixels per unit of the object's own space, on each axis.
    static Vec2 ScreenScale(const Object& o);
    // The element's rectangle in screen pixels: its LayoutRect's, or the
    // whole screen for a root canvas; empty for other objects.
    static std::optional<Rect> ScreenRectOf(const Object& o);

private:
    Canvas* DrivingCanvas() const;
    Vec2 ReferencePoint();
    void SyncChildren();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchorOffset_;
    Vec2 sizeOffset_{100, 100};
    Vec2 written_;  // the local x, y this component wrote last
    bool synced_ = false;
};

}  // namespace engine
