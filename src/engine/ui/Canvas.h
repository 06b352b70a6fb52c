#pragma once
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::pair<CanvasScaleMode, const char*> values[] = {
        {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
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
// `overrideSorting` its `sortingOrder` orders its subtree against the others.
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

    int GetSortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool GetOverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }
    CanvasScaleMode GetScaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode m) { scaleMode_ = m; }
    Vec2 GetReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    float GetMatchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float m) { matchWidthOrHeight_ = m; }
    void SetConstantScaleFactor(float s) { scaleFactor_ = s; }

    // Places the canvas object on the screen and brings every layout rectangle
    // below it up to date (also run after every frame).
    void Refresh();

private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution_{1920, 1080};
    float matchWidthOrHeight_ = 0.5f;
    float scaleFactor_ = 1;  // for ConstantPixelSize
};

}  // namespace engine
