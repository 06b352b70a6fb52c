#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class LayoutRect;
struct LayoutChanges;

enum class CanvasScaling { FixedPixels, FollowScreen };

template <>
struct EnumNames<CanvasScaling> {
    static constexpr std::pair<CanvasScaling, const char*> values[] = {
        {CanvasScaling::FixedPixels, "FixedPixels"},
        {CanvasScaling::FollowScreen, "FollowScreen"}};
};

// The root of an interface: a rectangle that covers the whole screen, in
// interface units. One unit is `ScaleFactor()` screen pixels.
//
// Scale with screen size: the factor is the screen width over the reference
// width (match 0), the screen height over the reference height (match 1), or in
// between the two blended on a log scale (2^lerp(log2 w, log2 h, match)), so a
// screen twice as wide and half as high keeps the factor 1 at match 0.5.
//
// A canvas below another canvas is an ordinary rectangle of its parent; with
// `ownDrawOrder` its `drawOrder` orders its subtree against the others.
// Elements of a canvas with a higher sorting order draw above, and take the
// pointer first.
class Canvas : public Component {
public:
    static void Describe(TypeBuilder<Canvas>& d);
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDestroy() override;

    bool IsRootCanvas() const;
    Canvas* GetRootCanvas();
    float GetScaleFactor() const;
    Vec2 GetSize() const;  // of the root canvas, in interface units

    // Points of the canvas's own space (origin at the screen centre) and screen pixels.
    Vec2 LocalToScreen(Vec2 p) const;
    Vec2 ScreenToLocal(Vec2 screen) const;

    int GetDrawOrder() const { return drawOrder_; }
    void SetDrawOrder(int order);
    bool GetOwnDrawOrder() const { return ownDrawOrder_; }
    void SetOwnDrawOrder(bool on);
    CanvasScaling GetScaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaling m);
    Vec2 GetDesignSize() const { return designSize_; }
    void SetDesignSize(Vec2 r);
    float GetWidthHeightBlend() const { return widthHeightBlend_; }
    void SetWidthHeightBlend(float m);
    void SetConstantScaleFactor(float s);

    // Places the canvas object on the screen and brings every layout rectangle
    // below it up to date (also run after every frame). Only rectangles that
    // may have changed are looked at again: those moved by code, never placed,
    // or marked by a change above them; every one of them after the hierarchy
    // or the screen size changed.
    void Refresh();

private:
    // A new size of the canvas: every rectangle that hangs on it is marked,
    // and the next refresh looks at all of them.
    void SizeRulesChanged();
    // Lists the rectangles below `o`; true when another canvas is among them.
    bool CollectBelow(Object& o);

    int drawOrder_ = 0;
    bool ownDrawOrder_ = false;
    CanvasScaling scaleMode_ = CanvasScaling::FollowScreen;
    Vec2 designSize_{1920, 1080};
    float widthHeightBlend_ = 0.5f;
    float scaleFactor_ = 1;  // for FixedPixels

    // Worked out once per hierarchy version, screen size or set of rules.
    mutable uint64_t rootAt_ = 0;
    mutable bool root_ = true;
    mutable uint64_t factorKey_ = 0;
    mutable bool factorKnown_ = false;
    mutable float factor_ = 1;
    // The rectangles below the canvas object (itself included), in the order
    // a refresh takes them, as of hierarchy version `belowAt_`.
    struct Below {
        const Vec3* position;  // the object's local position
        LayoutRect* rect;
        Vec2 placedAt;  // where the rectangle placed it, as of layout change `settledAt_`
    };
    std::vector<Below> below_;
    uint64_t belowAt_ = 0;
    uint64_t settledAt_ = ~uint64_t{0};
    uint64_t movesSeen_ = ~uint64_t{0};  // the world's laid-out transform changes, as of the last refresh
    // A root canvas with no other canvas below keeps the transforms it lists
    // in a group of changes of its own: a change elsewhere is not looked at.
    uint32_t group_ = 0;
    bool grouped_ = false;
    uint64_t refreshedFor_ = 0;  // the screen key of the last refresh
    const LayoutChanges* layoutCounts_ = nullptr;  // the world's, found once
    bool refreshAll_ = true;
};

}  // namespace engine
