/*
 * Works out the pointer mask from the five events each time it is asked, so wiring or clearing one
 * at run time changes the routing from the next lookup on; with only pointerClick wired it is just
 * Click.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

void EventTrigger::Describe(TypeBuilder<EventTrigger>& d) {
    d.Field("pointerEnter", &EventTrigger::pointerEnter)
        .Field("pointerExit", &EventTrigger::pointerExit)
        .Field("pointerDown", &EventTrigger::pointerDown)
        .Field("pointerUp", &EventTrigger::pointerUp)
        .Field("pointerClick", &EventTrigger::pointerClick);
}

unsigned EventTrigger::PointerEvents() const {
    using namespace pointer_event;
    unsigned m = 0;
    if (!pointerEnter.Empty()) m |= Enter;
    if (!pointerExit.Empty()) m |= Exit;
    if (!pointerDown.Empty()) m |= Down;
    if (!pointerUp.Empty()) m |= Up;
    if (!pointerClick.Empty()) m |= Click;
    return m;
}

}  // namespace engine
