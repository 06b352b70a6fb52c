#pragma once
#include "engine/ui/Pressable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A control that runs `clicked` when it is clicked with the left button: the
// press and the release both over it (or over elements inside it), while it is
// interactable and enabled on an active object. In content, "clicked" is a list
// of by-name calls, run before the listeners added by code.
class Button : public Pressable {
public:
    static void Describe(TypeBuilder<Button>& d);

    unsigned PointerEvents() const override;
    void OnClicked(PointerEvent& e) override;

    // A click as the pointer makes it: ignored when the button cannot take it.
    void Press();

    // clicked.Raise() runs the handlers whatever the button's state, as code
    // that "runs the handlers of a button" means.
    UiEvent<> clicked;
};

}  // namespace engine
