#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A control that runs `onClick` when it is clicked with the left button: the
// press and the release both over it (or over elements inside it), while it is
// interactable and enabled on an active object. In content, "onClick" is a list
// of by-name calls, run before the listeners added by code.
class Button : public Selectable {
public:
    static void Describe(TypeBuilder<Button>& d);

    unsigned PointerEvents() const override;
    void OnPointerClick(PointerEventData& e) override;

    // A click as the pointer makes it: ignored when the button cannot take it.
    void Press();

    // onClick.Invoke() runs the handlers whatever the button's state, as code
    // that "runs the handlers of a button" means.
    UiEvent<> onClick;
};

}  // namespace engine
