/*
 * Names the five wirable events for the type builder and derives the routing mask from their
 * wiring.
 */
#include "engine/ui/PointerRelay.h"

namespace engine {

void PointerRelay::Describe(TypeBuilder<PointerRelay>& d) {
    d.Field("pointerEnter", &PointerRelay::pointerEnter)
        .Field("pointerExit", &PointerRelay::pointerExit)
        .Field("pointerDown", &PointerRelay::pointerDown)
        .Field("pointerUp", &PointerRelay::pointerUp)
        .Field("pointerClick", &PointerRelay::pointerClick);
}

unsigned PointerRelay::PointerEvents() const {
    using namespace pointer_event;
    // Rebuilt on every call, so no mask needs updating when wiring changes: Down and Click wired
    // give 4 | 16 = 20, nothing wired gives 0.
    unsigned m = 0;
    if (!pointerEnter.Empty()) m |= Enter;
    if (!pointerExit.Empty()) m |= Exit;
    if (!pointerDown.Empty()) m |= Down;
    if (!pointerUp.Empty()) m |= Up;
    if (!pointerClick.Empty()) m |= Click;
    return m;
}

}  // namespace engine
