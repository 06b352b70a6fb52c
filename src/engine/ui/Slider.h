#pragma once
#include <utility>

#include "engine/ui/Pressable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class LayoutRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::pair<SliderDirection, const char*> values[] = {
        {SliderDirection::LeftToRight, "LeftToRight"}, {SliderDirection::RightToLeft, "RightToLeft"},
        {SliderDirection::BottomToTop, "BottomToTop"}, {SliderDirection::TopToBottom, "TopToBottom"}};
};

// A value between `minValue` and `maxValue` (either way round), rounded to whole
// numbers when asked. Every change of the value, from code or from the pointer,
// runs `valueChanged` with the new value; setting the value it already has
// runs nothing. The optional fill and handle rectangles are laid out along the
// slider's direction. Pressing or dragging with the left button sets the value
// from the pointer's place across the handle's (else the fill's) parent
// rectangle, or the slider's own.
class Slider : public Pressable {
public:
    static void Describe(TypeBuilder<Slider>& d);
    void OnEnable() override;

    unsigned PointerEvents() const override;
    void OnPressed(PointerEvent& e) override;
    void OnDragMayStart(PointerEvent& e) override;
    void OnDragMove(PointerEvent& e) override;

    float GetValue() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueQuietly(float v) { Set(v, false); }
    float GetNormalizedValue() const;
    void SetNormalizedValue(float t);
    float GetMinValue() const { return minValue_; }
    float GetMaxValue() const { return maxValue_; }
    // Changing the range or the rounding brings the value back inside, with notice.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool GetWholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    SliderDirection GetDirection() const { return direction_; }
    void SetDirection(SliderDirection d);
    LayoutRect* GetFillRect() const;
    void SetFillRect(LayoutRect* rt);
    LayoutRect* GetHandleRect() const;
    void SetHandleRect(LayoutRect* rt);

    UiEvent<float> valueChanged;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEvent& e);
    bool Reversed() const;
    int Axis() const;

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<LayoutRect> fillRect_;
    Ref<LayoutRect> handleRect_;
};

}  // namespace engine
