#pragma once
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

template <>
struct EnumNames<MovementType> {
    static constexpr std::pair<MovementType, const char*> values[] = {{MovementType::Unrestricted, "Unrestricted"},
                                                                      {MovementType::Elastic, "Elastic"},
                                                                      {MovementType::Clamped, "Clamped"}};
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
// springs back within `elasticity` seconds; otherwise, with inertia, it coasts
// on its drag velocity, slowing by `decelerationRate` per second; clamped
// content is kept inside. Unrestricted content stays where it is put. These run
// on real time, like the pointer. Only the switched-on axes move.
class ScrollRect : public Component, public PointerHandler {
public:
    static void Describe(TypeBuilder<ScrollRect>& d);
    void OnDisable() override;
    void OnLateFrame() override;

    unsigned PointerEvents() const override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    RectTransform* GetContent() const;
    void SetContent(RectTransform* rt);
    RectTransform* GetViewport() const;  // the viewport, else this object's rectangle
    void SetViewport(RectTransform* rt);
    bool GetHorizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool GetVertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    MovementType GetMovementType() const { return movementType_; }
    void SetMovementType(MovementType m) { movementType_ = m; }
    float GetElasticity() const { return elasticity_; }
    void SetElasticity(float s) { elasticity_ = s; }
    bool GetInertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    float GetDecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float r) { decelerationRate_ = r; }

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
    UiEvent<Vec2> onValueChanged;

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

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;

    Bounds view_, contentBounds_;
    Vec2 velocity_;
    Vec2 prevPosition_;
    bool hasPrev_ = false;
    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
};

}  // namespace engine
