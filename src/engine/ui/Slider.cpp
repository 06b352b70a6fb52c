/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle
 * rectangle. Values from code go straight to Set; a pointer position is first turned into a 0..1
 * fraction and then a value by SetNormalizedValue. Set clamps, stores, redraws and, if asked,
 * notifies, in that order.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

void Slider::Describe(TypeBuilder<Slider>& d) {
    DescribePressable(d);
    d.Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("direction", &Slider::direction_)
        .Field("fillRect", &Slider::fillRect_)
        .Field("handleRect", &Slider::handleRect_)
        .Field("valueChanged", &Slider::valueChanged);
}

void Slider::OnEnable() {
    Pressable::OnEnable();
    // Authored values are brought inside the range quietly.
    Set(value_, false);
    // Set returns before drawing when the value was already in range, so the rectangles are laid
    // out here in either case.
    UpdateVisuals();
}

unsigned Slider::PointerEvents() const {
    using namespace pointer_event;
    return Pressable::PointerEvents() | DragMayStart | Drag;
}

float Slider::ClampValue(float v) const {
    // The bounds are sorted first because minValue_ may be the larger one.
    float lo = std::fmin(minValue_, maxValue_), hi = std::fmax(minValue_, maxValue_);
    v = Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    // This also stops a listener that sets the same value again from recursing. Since the value is
    // stored before the event is raised, listeners read the new one.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) valueChanged.Raise(value_);
}

float Slider::GetNormalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    // Works for a reversed range as well: with min 10, max 0 and value 7.5, -2.5 / -10 gives 0.25.
    return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(minValue_, maxValue_, Clamp01(t))); }

void Slider::SetMinValue(float v) {
    if (minValue_ == v) return;
    minValue_ = v;
    Set(value_, true);
    // The fraction changes even when the value does not: 8 in 0..10 is 0.8, but in 6..10 it is
    // 0.5, and Set would not redraw.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (maxValue_ == v) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (wholeNumbers_ == on) return;
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

LayoutRect* Slider::GetFillRect() const { return fillRect_.Get(); }
LayoutRect* Slider::GetHandleRect() const { return handleRect_.Get(); }
void Slider::SetFillRect(LayoutRect* rt) {
    fillRect_ = rt;
    UpdateVisuals();
}
void Slider::SetHandleRect(LayoutRect* rt) {
    handleRect_ = rt;
    UpdateVisuals();
}

bool Slider::Reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}
int Slider::Axis() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
}

void Slider::UpdateVisuals() {
    float t = GetNormalizedValue();
    auto set = [](Vec2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (auto* fill = GetFillRect()) {
        // The cross axis keeps the full 0..1 stretch. At t = 0.25 the fill spans 0..0.25, or
        // 0.75..1 when reversed.
        Vec2 lo{0, 0}, hi{1, 1};
        if (Reversed())
            set(lo, Axis(), 1 - t);
        else
            set(hi, Axis(), t);
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (auto* handle = GetHandleRect()) {
        Vec2 lo{0, 0}, hi{1, 1};
        // Both anchors get the same place along the axis, so the handle sits at a point there.
        float at = Reversed() ? 1 - t : t;
        set(lo, Axis(), at);
        set(hi, Axis(), at);
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

// The parent is measured, not the handle or fill, because those move with the value. For x = 150
// over an area starting at 100 and 200 wide, t is 0.25; reversed it is 0.75, which on 0..10 gives
// 7.5.
void Slider::SetFromPointer(const PointerEvent& e) {
    Object* area = nullptr;
    if (auto* h = GetHandleRect()) area = h->GetObject().Parent();
    if (!area)
        if (auto* f = GetFillRect()) area = f->GetObject().Parent();
    if (!area) area = &GetObject();
    auto r = LayoutRect::ScreenRectOf(*area);
    if (!r) return;
    float along = Axis() == 0 ? r->width : r->height;
    // Written as a negation so that a NaN size is turned away along with zero and negative ones.
    if (!(along > 0)) return;
    float t = Clamp01(((Axis() == 0 ? e.position.x - r->x : e.position.y - r->y)) / along);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPressed(PointerEvent& e) {
    Pressable::OnPressed(e);
    if (e.button != PointerButton::Left || !IsLiveAndEnabled() || !IsInteractable()) return;
    SetFromPointer(e);
}

void Slider::OnDragMayStart(PointerEvent& e) { e.dragNeedsThreshold = false; }

void Slider::OnDragMove(PointerEvent& e) {
    if (e.button != PointerButton::Left || !IsLiveAndEnabled() || !IsInteractable()) return;
    SetFromPointer(e);
}

}  // namespace engine
