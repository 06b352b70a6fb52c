/*
 * Tracks whether the pointer is over a control and whether the left button is held on it, and
 * tints a target graphic to match. The pointer callbacks and setters each change one input and
 * then call RefreshState, which works the state out afresh through GetState, so no separate state
 * has to be kept in step.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::OnEnable() {
    pointerInside_ = pointerDown_ = false;
    RefreshState();
}

void Selectable::OnDisable() {
    pointerInside_ = pointerDown_ = false;
    // RefreshState would pick a state colour, so the tint is put back to white directly.
    if (auto* g = GetTargetGraphic()) g->SetTint({1, 1, 1, 1});
}

unsigned Selectable::PointerEvents() const {
    using namespace pointer_event;
    return Enter | Exit | Down | Up;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = true;
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    RefreshState();
}

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    RefreshState();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableFor(GetObject()); }

Graphic* Selectable::GetTargetGraphic() const { return targetGraphic_.Get(); }

void Selectable::SetTargetGraphic(Graphic* g) {
    // RefreshState reaches only the new graphic, so the old one gets its white back here.
    if (auto* old = GetTargetGraphic(); old && old != g) old->SetTint({1, 1, 1, 1});
    targetGraphic_ = g;
    RefreshState();
}

void Selectable::SetTransition(Transition t) {
    transition_ = t;
    // RefreshState returns early for None, which would leave the last state colour on the graphic.
    if (t == Transition::None)
        if (auto* g = GetTargetGraphic()) g->SetTint({1, 1, 1, 1});
    RefreshState();
}

// The order matters: a control that is not interactable reads Disabled even while held. A press
// that slides outside reads Normal, and Pressed again on return.
SelectionState Selectable::GetState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshState() {
    if (transition_ != Transition::ColorTint) return;
    Graphic* g = GetTargetGraphic();
    if (!g) return;
    Color c = normalColor_;
    switch (GetState()) {
        case SelectionState::Normal: c = normalColor_; break;
        case SelectionState::Highlighted: c = highlightedColor_; break;
        case SelectionState::Pressed: c = pressedColor_; break;
        case SelectionState::Disabled: c = disabledColor_; break;
    }
    // Alpha is scaled too. Each channel is capped: 0.8 with a multiplier of 1.5 gives 1, not 1.2.
    auto m = [this](float v) { return Clamp01(v * colorMultiplier_); };
    g->SetTint({m(c.r), m(c.g), m(c.b), m(c.a)});
}

}  // namespace engine
