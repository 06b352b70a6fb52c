#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Pointer events of its object as wirable events: "when the pointer enters the
// button, call PausePanel.PlayOnEnterSound". Each event takes part in the
// pointer routing only while something is wired to it, so an empty trigger does
// not steal clicks from a button above it.
class PointerRelay : public Component, public PointerHandler {
public:
    static void Describe(TypeBuilder<PointerRelay>& d);

    unsigned PointerEvents() const override;
    void OnHoverIn(PointerEvent& e) override { pointerEnter.Raise(e); }
    void OnHoverOut(PointerEvent& e) override { pointerExit.Raise(e); }
    void OnPressed(PointerEvent& e) override { pointerDown.Raise(e); }
    void OnReleased(PointerEvent& e) override { pointerUp.Raise(e); }
    void OnClicked(PointerEvent& e) override { pointerClick.Raise(e); }

    UiEvent<const PointerEvent&> pointerEnter;
    UiEvent<const PointerEvent&> pointerExit;
    UiEvent<const PointerEvent&> pointerDown;
    UiEvent<const PointerEvent&> pointerUp;
    UiEvent<const PointerEvent&> pointerClick;  // any button: the data says which
};

}  // namespace engine
