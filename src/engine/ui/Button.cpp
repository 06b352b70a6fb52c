#include "engine/ui/Button.h"

namespace engine {

void Button::Describe(TypeBuilder<Button>& d) {
    DescribeSelectable(d);
    d.Field("onClick", &Button::onClick);
}

unsigned Button::PointerEvents() const { return Selectable::PointerEvents() | pointer_event::Click; }

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
