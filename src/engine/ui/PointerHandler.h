#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// One pointer's state as the event system delivers it: the mouse (one per
// button) or the first touch (as the left button).
struct PointerEvent {
    PointerButton button = PointerButton::Left;
    bool isTouch = false;
    Vec2 position;       // screen pixels, origin bottom left
    Vec2 delta;          // since the last frame
    Vec2 pressPosition;  // where the press began
    Vec2 scrollDelta;    // the wheel's notches in this frame, for a scroll
    Ref<Object> pointerEnter;     // the topmost element under the pointer
    Ref<Object> rawPointerPress;  // the element hit by the press
    Ref<Object> pressTarget;     // the object that took the press (its down or click handler)
    Ref<Object> pointerDrag;      // the object that takes the drag
    bool pressed = false;
    bool dragging = false;
    bool mayClick = false;
    bool dragNeedsThreshold = true;  // a potential-drag handler may switch it off
};

// The pointer events, for PointerHandler::PointerEvents().
namespace pointer_event {
constexpr unsigned Enter = 1u << 0;
constexpr unsigned Exit = 1u << 1;
constexpr unsigned Down = 1u << 2;
constexpr unsigned Up = 1u << 3;
constexpr unsigned Click = 1u << 4;
constexpr unsigned DragMayStart = 1u << 5;
constexpr unsigned BeginDrag = 1u << 6;
constexpr unsigned Drag = 1u << 7;
constexpr unsigned EndDrag = 1u << 8;
constexpr unsigned Scroll = 1u << 9;
}  // namespace pointer_event

// Mixed into a component that wants pointer events on its object. The event
// system asks which events it takes; for down, up, click and the drags it sends
// each event to the nearest object, from the one under the pointer upwards,
// that has an enabled component taking it; so does the wheel (scroll). Enter and exit go to every object
// whose subtree the pointer entered or left.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual unsigned PointerEvents() const = 0;

    virtual void OnHoverIn(PointerEvent&) {}
    virtual void OnHoverOut(PointerEvent&) {}
    virtual void OnPressed(PointerEvent&) {}
    virtual void OnReleased(PointerEvent&) {}
    virtual void OnClicked(PointerEvent&) {}
    virtual void OnDragMayStart(PointerEvent&) {}
    virtual void OnDragStart(PointerEvent&) {}
    virtual void OnDragMove(PointerEvent&) {}
    virtual void OnDragEnd(PointerEvent&) {}
    virtual void OnScrolled(PointerEvent&) {}
};

}  // namespace engine
