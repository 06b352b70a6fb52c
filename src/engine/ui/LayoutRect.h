#pragma once
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Canvas;

// Counts, per world, every time some rectangle is placed or marked: a canvas
// that saw no change since its last refresh knows where each of its elements
// was placed without asking them.
struct LayoutChanges {
    uint64_t count = 0;
};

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
// `transform.Position()`, and the rectangle follows the last one written.
// When the parent's rectangle changes, the anchored position is kept and the
// local position follows. A "position" given in content for the object is
// replaced by the layout's (its z is kept). The parent is the nearest object above with a
// rectangle or a root canvas; with neither, a zero rectangle at the origin.
//
// On an object that holds the root canvas the rectangle is the canvas: the
// whole screen, in interface units; its own fields are then ignored.
//
// The rectangle, the parent's and the reference point are worked out when
// something they depend on changed, and only then: a setter marks the element
// and everything laid out inside it; a change of the hierarchy (a new parent,
// a rectangle or canvas added or taken away) is seen by comparing the world's
// hierarchy version with the one the element's links to its parent were made
// at; a new screen size is seen the same way. Reading an unchanged rectangle
// is a few comparisons, never a walk to the root.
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
    // In screen pixels, origin bottom left. Kept from one reading to the next
    // while nothing it is worked out from changed (see ScreenRectFollowsLaidOut).
    Rect GetScreenRect();
    // Whether the last GetScreenRect read only transforms of laid-out elements
    // (every move of which the world's laid-out count sees) on its way to a
    // root canvas; otherwise any transform change may move it.
    bool ScreenRectFollowsLaidOut() const { return screenMemo_.laidOutOnly; }

    // Brings the object's local position in line with the layout (and takes a
    // local position written by code as the new anchored position). Costs a
    // few comparisons when nothing changed since the last one.
    void Sync() {
        if (!Settled()) Place();
    }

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
    // LocalToScreen for several points of one object at once.
    static void MapToScreen(const Object& o, Vec2* points, size_t n);

    // Whether Sync may change anything while the hierarchy is as it was at the
    // last Sync: never synced, moved by code, marked by a change above, or laid
    // out for another screen size.
    bool NeedsSync(uint64_t screenKey) const { return NeedsSync(GetObject().transform.Position(), screenKey); }
    // The same, given the object's local position (read ahead by the caller).
    // Bits are compared: a -0 written over a 0 is a move like any other.
    bool NeedsSync(const Vec3& local, uint64_t screenKey) const {
        return !placed_ || !layoutValid_ || screenKey_ != screenKey || !SameBits(local.x, written_.x) ||
               !SameBits(local.y, written_.y);
    }
    // The screen size the layout is made for, packed for one comparison.
    static uint64_t ScreenKey(World& w) {
        const Screen& s = w.GetScreen();
        return (static_cast<uint64_t>(static_cast<uint32_t>(s.width)) << 32) | static_cast<uint32_t>(s.height);
    }

private:
    friend class Canvas;
    static bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
    static bool SameBits(Vec2 a, Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
    static bool SameBits(const Rect& a, const Rect& b) {
        return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.width, b.width) && SameBits(a.height, b.height);
    }
    void Changed() {
        changedAt_ = ++LayoutCounts().count;
        GetObject().transform.TellGroup();
    }
    LayoutChanges& LayoutCounts() {
        if (!layoutCounts_) layoutCounts_ = &GetWorld().Shared<LayoutChanges>();
        return *layoutCounts_;
    }
    // Nothing Sync would change: placed from the layout as it stands, for this
    // hierarchy and screen, and not moved since.
    bool Settled() const {
        World& w = GetWorld();
        return linksAt_ == w.Lists().Version() && SettledFor(ScreenKey(w));
    }
    // The same, the links known to be up to date.
    bool SettledFor(uint64_t screenKey) const { return !NeedsSync(GetObject().transform.Position(), screenKey); }

    // One object on the way from an element up to its root canvas: its root
    // canvas when it holds one, else its rectangle (when it has one). Elements
    // follow the links their rectangles keep; other objects are looked at.
    struct Step {
        const Object* object;
        Canvas* canvas;
        LayoutRect* rect;
    };
    static Step StepAt(const Object& o);
    // What a mapping read besides the rectangles: the root canvas it ended at
    // (null without one), and whether every transform on the way was one the
    // laid-out count sees.
    struct Mapped {
        const Canvas* canvas = nullptr;
        bool laidOutOnly = true;
    };
    static Mapped MapUp(Step from, Vec2* points, size_t n);
    void Place();
    Canvas* DrivingCanvas();
    // Syncs every rectangle below, working out again those that hang on a
    // rectangle that changed.
    void SyncChildren();
    void CollectBelow(const Object& o, const LayoutRect* on);
    // Brings the links to the parent's rectangle or canvas up to date with the
    // hierarchy (the parent's first); a change marks the layout.
    void EnsureLinks();
    // Works out the rectangles and the reference point when marked or made
    // for another screen size.
    void EnsureLayout();
    // The rectangles and the reference point from the parent's rectangle `p`.
    void LayOut(const Rect& p, uint64_t screenKey);
    // Marks this rectangle and every one laid out inside it.
    void MarkLayoutDirty();
    // Marks this rectangle alone: for a setter, whose sync of what lies below
    // follows at once and marks what the change reaches.
    void MarkSelf();

    // What a canvas refresh looks at first, side by side.
    Vec2 written_;  // the local x, y this component wrote last
    uint64_t screenKey_ = 0;
    bool synced_ = false;
    bool layoutValid_ = false;
    bool placed_ = false;  // the last Sync placed it from the layout as it stands

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchorOffset_;
    Vec2 sizeOffset_{100, 100};

    // The layout as last worked out.
    Rect rect_;
    Rect parentRect_;
    Vec2 ref_;
    // What the rectangle hangs on, as of hierarchy version `linksAt_`.
    uint64_t linksAt_ = 0;
    Canvas* ownCanvas_ = nullptr;        // a root canvas on this object
    Canvas* parentCanvas_ = nullptr;     // a root canvas on the parent object
    LayoutRect* parentRt_ = nullptr;  // else the parent object's rectangle

    // The screen rectangle as last worked out, and the counts it was worked
    // out at: the hierarchy, every placing or marking of a rectangle, the
    // transform changes (the laid-out ones only when those are all it read),
    // the screen size, and the factor of the canvas it ended at.
    struct ScreenMemo {
        bool known = false;
        bool laidOutOnly = false;
        uint64_t version = 0;
        uint64_t layout = 0;
        uint64_t moves = 0;
        uint64_t anyMoves = 0;  // every transform change, for the look along the chain
        uint64_t screenKey = 0;
        const Canvas* canvas = nullptr;
        float factor = 0;
        Rect rect;
    };
    // A placing elsewhere moves the world's counts but not this rectangle:
    // whether no rectangle and no transform on its way up to the canvas it
    // ended at changed since the kept one was worked out.
    bool ChainUnchanged(uint64_t version, uint64_t screenKey) const;

    ScreenMemo screenMemo_;
    uint64_t changedAt_ = 0;  // the world's layout count at its last placing or marking
    LayoutChanges* layoutCounts_ = nullptr;  // the world's, found once
    // What SyncChildren goes through, as of hierarchy version `belowAt_`:
    // made by a setter's first sync after a change of the hierarchy.
    struct Below {
        LayoutRect* rect;
        const LayoutRect* on;  // the rectangle of its parent object, if any
    };
    std::vector<Below> below_;
    uint64_t belowAt_ = 0;
};

}  // namespace engine
