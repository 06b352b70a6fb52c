#pragma once
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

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

    bool IsRootCanvas() const;
    Canvas* GetRootCanvas();
    float GetScaleFactor() const;
    Vec2 GetSize() const;  // of the root canvas, in interface units

    // Points of the canvas's own space (origin at the screen centre) and screen pixels.
    Vec2 LocalToScreen(Vec2 p) const;
    Vec2 ScreenToLocal(Vec2 screen) const;

    int GetDrawOrder() const { return drawOrder_; }
    void SetDrawOrder(int order) { drawOrder_ = order; }
    bool GetOwnDrawOrder() const { return ownDrawOrder_; }
    void SetOwnDrawOrder(bool on) { ownDrawOrder_ = on; }
    CanvasScaling GetScaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaling m) { scaleMode_ = m; }
    Vec2 GetDesignSize() const { return designSize_; }
    void SetDesignSize(Vec2 r) { designSize_ = r; }
    float GetWidthHeightBlend() const { return widthHeightBlend_; }
    void SetWidthHeightBlend(float m) { widthHeightBlend_ = m; }
    void SetConstantScaleFactor(float s) { scaleFactor_ = s; }

    // Places the canvas object on the screen and brings every layout rectangle
    // below it up to date (also run after every frame).
    void Refresh();

private:
    int drawOrder_ = 0;
    bool ownDrawOrder_ = false;
    CanvasScaling scaleMode_ = CanvasScaling::FollowScreen;
    Vec2 designSize_{1920, 1080};
    float widthHeightBlend_ = 0.5f;
    float scaleFactor_ = 1;  // for FixedPixels
};

}  // namespace engine
