#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Pointer events of its object as wirable events: "when the pointer enters the
// button, call PausePanel.PlayOnEnterSound". Each event takes part in the
// pointer routing only while something is wired to it, so an empty trigger does
// not steal clicks from a button above it.
class EventTrigger : public Component, public PointerHandler {
public:
    static void Describe(TypeBuilder<EventTrigger>& d);

    unsigned PointerEvents() const override;
    void OnPointerEnter(PointerEventData& e) override { pointerEnter.Invoke(e); }
    void OnPointerExit(PointerEventData& e) override { pointerExit.Invoke(e); }
    void OnPointerDown(PointerEventData& e) override { pointerDown.Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { pointerUp.Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { pointerClick.Invoke(e); }

    UiEvent<const PointerEventData&> pointerEnter;
    UiEvent<const PointerEventData&> pointerExit;
    UiEvent<const PointerEventData&> pointerDown;
    UiEvent<const PointerEventData&> pointerUp;
    UiEvent<const PointerEventData&> pointerClick;  // any button: the data says which
};

}  // namespace engine
