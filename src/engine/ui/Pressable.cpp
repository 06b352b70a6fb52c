/*
 * Tracks whether the pointer is inside and whether the left button is down, and turns that into a
 * tint on a target visual. Pointer events and setters change a field and then call RefreshState,
 * which asks GetState for the current state and writes the matching colour.
 */
#include "engine/ui/Pressable.h"

#include "engine/core/Object.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Visual.h"

namespace engine {

void Pressable::OnEnable() {
    // A disabled component receives no pointer events, so flags kept from before could be out of
    // date.
    pointerInside_ = pointerDown_ = false;
    RefreshState();
}

void Pressable::OnDisable() {
    pointerInside_ = pointerDown_ = false;
    if (auto* g = GetTargetVisual()) g->SetTint({1, 1, 1, 1});
}

unsigned Pressable::PointerEvents() const {
    using namespace pointer_event;
    return Enter | Exit | Down | Up;
}

void Pressable::OnHoverIn(PointerEvent&) {
    // Recorded even while not interactable, so a control switched on under the pointer shows as
    // highlighted at once.
    pointerInside_ = true;
    RefreshState();
}

void Pressable::OnHoverOut(PointerEvent&) {
    pointerInside_ = false;
    RefreshState();
}

void Pressable::OnPressed(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = true;
    RefreshState();
}

void Pressable::OnReleased(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    RefreshState();
}

void Pressable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    RefreshState();
}

bool Pressable::IsInteractable() const { return interactable_ && FadeGroup::InteractableFor(GetObject()); }

Visual* Pressable::GetTargetVisual() const { return targetVisual_.Get(); }

void Pressable::SetTargetVisual(Visual* g) {
    // The old visual gets its plain white tint back, as later refreshes no longer reach it.
    if (auto* old = GetTargetVisual(); old && old != g) old->SetTint({1, 1, 1, 1});
    targetVisual_ = g;
    RefreshState();
}

void Pressable::SetTransition(Transition t) {
    transition_ = t;
    // RefreshState does nothing under None, so the last tint has to be cleared here.
    if (t == Transition::None)
        if (auto* g = GetTargetVisual()) g->SetTint({1, 1, 1, 1});
    RefreshState();
}

SelectionState Pressable::GetState() const {
    // Disabled wins over the pointer flags. A held button shows as pressed only while the pointer
    // is inside; sliding off gives Normal, sliding back gives Pressed.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Pressable::RefreshState() {
    if (transition_ != Transition::ColorTint) return;
    Visual* g = GetTargetVisual();
    if (!g) return;
    Color c = normalColor_;
    switch (GetState()) {
        case SelectionState::Normal: c = normalColor_; break;
        case SelectionState::Highlighted: c = highlightedColor_; break;
        case SelectionState::Pressed: c = pressedColor_; break;
        case SelectionState::Disabled: c = disabledColor_; break;
    }
    // The multiplier scales alpha too: at 1.5, an alpha of 0.5 becomes 0.75, while a channel of
    // 0.96 would be 1.44 and is clamped to 1.
    auto m = [this](float v) { return Clamp01(v * colorMultiplier_); };
    g->SetTint({m(c.r), m(c.g), m(c.b), m(c.a)});
}

}  // namespace engine
