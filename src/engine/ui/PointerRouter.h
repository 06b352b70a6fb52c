#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Input;
class World;

// Delivers the pointer to the interface, once per frame, early in the frame so
// that what a click changes is seen by every other component in that frame.
// The pointer is the first touch while one is down (as the left button; it
// hovers only while it touches), else the mouse with its three buttons.
//
// Each frame: the topmost element under the pointer (ElementsAt) becomes the
// hovered one, with exit and enter sent along the hierarchy; a press sends
// down to the nearest handler above the element hit and remembers it; moving
// while pressed starts a drag on the nearest drag handler once the pointer has
// gone `dragThresholdPixels` pixels (at once for handlers that ask, like a
// slider); a drag that another object takes cancels the pending click; the
// release sends up, then click when the object that took the press is also the
// click handler of the element now under the pointer, then the drag's end.
// A turn of the wheel goes to the nearest scroll handler above the element
// under the pointer, before any of that.
//
// A scene needs one; when several are loaded, the first enabled one in load
// order works and the others stand by.
class PointerRouter : public Component {
public:
    static void Describe(TypeBuilder<PointerRouter>& d);
    void OnFrame() override;
    void OnDisable() override;

    static PointerRouter* Current(World& world);

    Object* GetHovered() const { return hovered_.empty() ? nullptr : hovered_.front().Get(); }
    bool IsPointerOverElement();
    int GetDragThresholdPixels() const { return dragThresholdPixels_; }
    void SetDragThresholdPixels(int px) { dragThresholdPixels_ = px; }

private:
    void UpdateHover(Object* target, PointerEvent& d);
    void Press(PointerEvent& d, Object* hit);
    void Move(PointerEvent& d);
    void Release(PointerEvent& d, Object* hit);
    void Scroll(const Input& in);
    void Reset();

    int dragThresholdPixels_ = 10;
    PointerEvent mouse_[3];
    PointerEvent touch_;
    std::vector<Ref<Object>> hovered_;  // the hovered element, then its parents
    // Whether this is the router that works (Current), as of these counts of
    // the hierarchy and the switches.
    bool worksKnown_ = false;
    bool works_ = false;
    uint64_t worksAt_[2] = {};
};

}  // namespace engine
