#pragma once
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class LayoutRect;

enum class ScrollLimit { Unrestricted, Spring, Clamped };

template <>
struct EnumNames<ScrollLimit> {
    static constexpr std::pair<ScrollLimit, const char*> values[] = {{ScrollLimit::Unrestricted, "Unrestricted"},
                                                                      {ScrollLimit::Spring, "Spring"},
                                                                      {ScrollLimit::Clamped, "Clamped"}};
};

// A scroll view: a content rectangle moved behind a viewport (by default the
// scroll view's own rectangle), by dragging with the left button or from code.
//
// Bounds are compared in the content's parent space. The normalized position
// on an axis is 0 when the content's low edge is at the viewport's low edge and
// 1 when its high edge is at the viewport's high edge:
//   normalized = (view.min - content.min) / (content.size - view.size)
// and setting it moves the content so that this holds; values outside 0..1 put
// the content past its ends. A content smaller than the viewport counts as the
// viewport's size, placed by its pivot (pivot 0 keeps its low edge), and then
// reads 0 or 1 only.
//
// After each frame, while it is not dragged: elastic content out of bounds
// springs back within `springiness` seconds; otherwise, with inertia, it coasts
// on its drag velocity, slowing by `decelerationRate` per second; clamped
// content is kept inside. Unrestricted content stays where it is put. These run
// on real time, like the pointer. Only the switched-on axes move.
//
// The wheel, while the pointer is over the view, moves the content by
// `wheelSensitivity` units of its parent per notch: away from the player shows
// what lies above, to the right what lies to the right. A view that moves on
// one axis only takes the stronger of the two turns on that axis (down is
// onwards, like right). Clamped content stays inside; elastic content may go
// past its end and springs back. Trace: `wheel scrolls OBJECT to X,Y`, the
// normalized position after the turn.
class ScrollView : public Component, public PointerHandler {
public:
    static void Describe(TypeBuilder<ScrollView>& d);
    void OnDisable() override;
    void OnLateFrame() override;

    unsigned PointerEvents() const override;
    void OnDragMayStart(PointerEvent& e) override;
    void OnDragStart(PointerEvent& e) override;
    void OnDragMove(PointerEvent& e) override;
    void OnDragEnd(PointerEvent& e) override;
    void OnScrolled(PointerEvent& e) override;

    LayoutRect* GetContent() const;
    void SetContent(LayoutRect* rt);
    LayoutRect* GetViewport() const;  // the viewport, else this object's rectangle
    void SetViewport(LayoutRect* rt);
    bool GetHorizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool GetVertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    ScrollLimit GetScrollLimit() const { return scrollLimit_; }
    void SetScrollLimit(ScrollLimit m) { scrollLimit_ = m; }
    float GetSpringiness() const { return springiness_; }
    void SetSpringiness(float s) { springiness_ = s; }
    bool GetInertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    float GetDecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float r) { decelerationRate_ = r; }
    float GetWheelSensitivity() const { return wheelSensitivity_; }
    void SetWheelSensitivity(float unitsPerNotch) { wheelSensitivity_ = unitsPerNotch; }

    Vec2 GetNormalizedPosition();
    void SetNormalizedPosition(Vec2 v);
    float GetHorizontalNormalizedPosition() { return GetNormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    float GetVerticalNormalizedPosition() { return GetNormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
    Vec2 GetVelocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    // Raised with the normalized position after a frame in which the content moved.
    UiEvent<Vec2> valueChanged;

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 Size() const { return max - min; }
    };
    bool UpdateBounds();  // false without a content
    Vec2 CalculateOffset(Vec2 delta) const;
    Vec2 ContentPosition();
    void SetContentPosition(Vec2 p);
    void SetNormalized(int axis, float v);

    Ref<LayoutRect> content_;
    Ref<LayoutRect> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    ScrollLimit scrollLimit_ = ScrollLimit::Spring;
    float springiness_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float wheelSensitivity_ = 50;

    Bounds view_, contentBounds_;
    Vec2 velocity_;
    Vec2 prevPosition_;
    bool hasPrev_ = false;
    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
};

}  // namespace engine
