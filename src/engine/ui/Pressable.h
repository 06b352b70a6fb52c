#pragma once
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Visual.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
enum class Transition { None, ColorTint };

template <>
struct EnumNames<Transition> {
    static constexpr std::pair<Transition, const char*> values[] = {{Transition::None, "None"},
                                                                    {Transition::ColorTint, "ColorTint"}};
};

// Base of the controls: an element that can be switched off (`interactable`)
// and shows its state (normal, highlighted under the pointer, pressed,
// disabled) as a tint of its target graphic, at once. A control is
// interactable when its own flag and every canvas group above allow it; a
// control that is not still takes the pointer (it blocks what lies below) but
// ignores it.
class Pressable : public Component, public PointerHandler {
public:
    static void Describe(TypeBuilder<Pressable>& d) { DescribePressable(d); }
    void OnEnable() override;
    void OnDisable() override;

    unsigned PointerEvents() const override;
    void OnHoverIn(PointerEvent& e) override;
    void OnHoverOut(PointerEvent& e) override;
    void OnPressed(PointerEvent& e) override;
    void OnReleased(PointerEvent& e) override;

    bool GetInteractable() const { return interactable_; }
    void SetInteractable(bool on);
    bool IsInteractable() const;
    Visual* GetTargetVisual() const;
    void SetTargetVisual(Visual* g);
    Transition GetTransition() const { return transition_; }
    void SetTransition(Transition t);
    SelectionState GetState() const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPointerDown() const { return pointerDown_; }

    // Tints the target graphic for the current state.
    void RefreshState();

protected:
    template <class T>
    static void DescribePressable(TypeBuilder<T>& d) {
        d.Field("interactable", &Pressable::interactable_)
            .Field("targetVisual", &Pressable::targetVisual_)
            .Field("transition", &Pressable::transition_)
            .Field("normalColor", &Pressable::normalColor_)
            .Field("highlightedColor", &Pressable::highlightedColor_)
            .Field("pressedColor", &Pressable::pressedColor_)
            .Field("disabledColor", &Pressable::disabledColor_)
            .Field("colorMultiplier", &Pressable::colorMultiplier_);
    }

private:
    bool interactable_ = true;
    Ref<Visual> targetVisual_;
    Transition transition_ = Transition::ColorTint;
    Color normalColor_{1, 1, 1, 1};
    Color highlightedColor_{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier_ = 1;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace engine
