/*
 * A left click goes through Press, which raises `clicked` only while the button is live, enabled
 * and interactable; direct calls meet the same checks.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Describe(TypeBuilder<Button>& d) {
    DescribePressable(d);
    d.Field("clicked", &Button::clicked);
}

unsigned Button::PointerEvents() const { return Pressable::PointerEvents() | pointer_event::Click; }

void Button::OnClicked(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsLiveAndEnabled() || !IsInteractable()) return;
    clicked.Raise();
}

}  // namespace engine
