/*
 * Turns each frame's touch or mouse input into pointer events for the objects under the pointer.
 * OnFrame finds the topmost hit, updates the hover chain, then drives Press, Move and Release,
 * which keep their progress in one PointerEventData per mouse button and one for touch. Events go
 * to the nearest object, from the hit upwards, that takes the kind. Handlers may destroy or switch
 * off objects, so the state holds Refs that are read again between sends.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/UiQueries.h"

namespace engine {

void EventSystem::Describe(TypeBuilder<EventSystem>& d) {
    d.Order(-1000).Field("pixelDragThreshold", &EventSystem::pixelDragThreshold_);
}

// With several event systems the first active and enabled one wins; the others return early from
// OnFrame, so one input is not sent twice.
EventSystem* EventSystem::Current(World& world) {
    for (auto* e : world.FindAll<EventSystem>())
        if (e->IsActiveAndEnabled()) return e;
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject() { return IsPointerOverUI(GetWorld()); }

namespace {

using Hook = void (PointerHandler::*)(PointerEventData&);

// The kinds are bits of a mask that is asked for at every lookup, so a component may change what
// it takes while running. Disabled components do not make their object a target.
bool Takes(const Object& o, unsigned kind) {
    if (o.IsDestroyed() || !o.ActiveInHierarchy()) return false;
    for (auto& c : o.Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->PointerEvents() & kind)) return true;
    }
    return false;
}

// The nearest object wins, starting with `from` itself; a null `from`, as when nothing is hit,
// gives null.
Object* FindHandler(Object* from, unsigned kind) {
    for (Object* o = from; o; o = o->Parent())
        if (Takes(*o, kind)) return o;
    return nullptr;
}

// Sends one event to every component of `o` that takes it. A failing handler
// is logged and the others still run.
void Send(Object* o, unsigned kind, Hook hook, PointerEventData& d) {
    if (!o) return;
    // A handler may add or remove components, which would upset a loop over the live list, so the
    // targets are copied first. Each is checked again just before its call, because an earlier
    // handler may have destroyed or disabled it.
    std::vector<Ref<Component>> targets;
    for (auto& c : o->Components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (!h || !(h->PointerEvents() & kind)) continue;
        try {
            (h->*hook)(d);
        } catch (const std::exception& e) {
            c->GetLog().Error("pointer handler " + c->TypeName() + " on " + c->GetObject().Path() + " failed: " + e.what());
        } catch (...) {
            c->GetLog().Error("pointer handler " + c->TypeName() + " on " + c->GetObject().Path() + " failed");
        }
    }
}

// Innermost first, the order in which UpdateHover sends its exits and enters.
std::vector<Ref<Object>> ChainOf(Object* o) {
    std::vector<Ref<Object>> out;
    for (; o; o = o->Parent()) out.emplace_back(o);
    return out;
}

Object* TopAt(World& w, Vec2 p) {
    auto hits = RaycastAll(w, p);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace

void EventSystem::UpdateHover(Object* target, PointerEventData& d) {
    using namespace pointer_event;
    d.pointerEnter = target;
    // For a null target equality is not enough: the innermost object may be gone while its parents
    // are still listed, and those must hear their exit.
    if (GetHovered() == target && (target || hovered_.empty())) return;
    std::vector<Ref<Object>> next = ChainOf(target);
    auto inChain = [](const std::vector<Ref<Object>>& chain, Object* o) {
        return std::any_of(chain.begin(), chain.end(), [o](const Ref<Object>& r) { return r.Get() == o; });
    };
    // Leave what is no longer under the pointer (innermost first), then enter
    // what newly is (innermost first); a shared parent hears neither.
    std::vector<Ref<Object>> old;
    // The new chain is stored before anything is sent, and the loops run over local copies, so a
    // handler that calls Reset does not disturb them. Going from A to B, both children of P, sends
    // exit to A and enter to B, and nothing to P.
    old.swap(hovered_);
    hovered_ = next;
    for (auto& r : old)
        if (Object* o = r.Get(); o && !inChain(next, o)) Send(o, Exit, &PointerHandler::OnPointerExit, d);
    for (auto& r : next)
        if (Object* o = r.Get(); o && !inChain(old, o)) Send(o, Enter, &PointerHandler::OnPointerEnter, d);
}

void EventSystem::Press(PointerEventData& d, Object* hit) {
    using namespace pointer_event;
    d.pressed = true;
    d.dragging = false;
    d.eligibleForClick = true;
    // Set before the handlers run: OnInitializePotentialDrag can clear it, and the drag then
    // begins at the first movement.
    d.useDragThreshold = true;
    d.delta = {};
    d.pressPosition = d.position;
    d.rawPointerPress = hit;
    Object* down = FindHandler(hit, Down);
    // An object that takes only clicks still becomes the press target, so Release can match it. If
    // a child takes Down and only its parent takes Click, the child is the press target and no
    // click follows.
    d.pointerPress = down ? down : FindHandler(hit, Click);
    d.pointerDrag = FindHandler(hit, Drag);
    if (down) Send(down, Down, &PointerHandler::OnPointerDown, d);
    if (Object* drag = d.pointerDrag.Get())
        Send(drag, InitializePotentialDrag, &PointerHandler::OnInitializePotentialDrag, d);
}

void EventSystem::Move(PointerEventData& d) {
    using namespace pointer_event;
    Object* drag = d.pointerDrag.Get();
    if (!drag) return;
    bool moving = !(d.delta == Vec2{});
    if (!d.dragging && moving) {
        Vec2 gone = d.position - d.pressPosition;
        float t = static_cast<float>(pixelDragThreshold_);
        // Compares squares, which saves the root: with a threshold of 10, a move of (6, 8) gives
        // 36 + 64 = 100 and begins the drag. The distance is measured from the press position, so
        // slow movement adds up over frames.
        if (!d.useDragThreshold || gone.x * gone.x + gone.y * gone.y >= t * t) {
            d.dragging = true;
            Send(drag, BeginDrag, &PointerHandler::OnBeginDrag, d);
        }
    }
    if (d.dragging && moving) {
        // When one object takes both the press and the drag, it keeps its press, and a release
        // over it still clicks.
        if (Object* press = d.pointerPress.Get(); press != drag) {
            // The drag takes over: the press ends without a click.
            if (press) Send(press, Up, &PointerHandler::OnPointerUp, d);
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
            d.rawPointerPress = nullptr;
        }
        // Read again, since the begin or up handler may have destroyed the dragged object.
        if ((drag = d.pointerDrag.Get())) Send(drag, Drag, &PointerHandler::OnDrag, d);
    }
}

void EventSystem::Release(PointerEventData& d, Object* hit) {
    using namespace pointer_event;
    Object* press = d.pointerPress.Get();
    if (press) Send(press, Up, &PointerHandler::OnPointerUp, d);
    // Found after the up: an up handler may have changed what is clickable.
    Object* clickTarget = FindHandler(hit, Click);
    // A click needs the press and the release to lead to the same object, so letting go elsewhere
    // cancels it. The order is up, click, end of drag.
    if (press && press == clickTarget && d.eligibleForClick) Send(press, Click, &PointerHandler::OnPointerClick, d);
    if (Object* drag = d.pointerDrag.Get(); drag && d.dragging) Send(drag, EndDrag, &PointerHandler::OnEndDrag, d);
    // Cleared only after the last send, so the click and end-drag handlers can still read the
    // press and drag state.
    d.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
}

void EventSystem::OnFrame() {
    World& w = GetWorld();
    if (Current(w) != this) return;
    const Input& in = w.GetInput();

    // While there is a touch the mouse is not looked at, and only the first touch in the list is
    // followed.
    if (in.TouchCount() > 0) {
        const Touch& t = in.Touches()[0];
        PointerEventData& d = touch_;
        d.isTouch = true;
        d.button = PointerButton::Left;
        // A new touch has no movement yet; the stored position belongs to the previous touch and
        // would give a false jump.
        d.delta = t.phase == Touch::Phase::Began ? Vec2{} : t.position - d.position;
        d.position = t.position;
        Object* hit = TopAt(w, d.position);
        if (t.phase == Touch::Phase::Began) {
            UpdateHover(hit, d);
            Press(d, hit);
            return;
        }
        if (t.phase != Touch::Phase::Ended) UpdateHover(hit, d);
        if (d.pressed) Move(d);
        if (t.phase == Touch::Phase::Ended) {
            if (d.pressed) Release(d, hit);
            UpdateHover(nullptr, d);  // a lifted finger hovers over nothing
        }
        return;
    }
    // The touch vanished without an Ended phase. Releasing it over nothing still sends up and end
    // of drag, but finds no click target.
    if (touch_.pressed) {
        Release(touch_, nullptr);
        UpdateHover(nullptr, touch_);
    }

    const Vec2 pos = in.MousePosition();
    Object* hit = TopAt(w, pos);
    // Hover belongs to the pointer and not to a button, so it gets event data of its own.
    PointerEventData hover;
    hover.position = pos;
    UpdateHover(hit, hover);
    for (int b = 0; b < 3; ++b) {
        // Each button keeps its own press and drag, so two can be held at once. Down and up are
        // tested separately: a press and release within one frame still make a click.
        PointerEventData& d = mouse_[b];
        d.button = static_cast<PointerButton>(b);
        d.delta = pos - d.position;
        d.position = pos;
        d.pointerEnter = hit;
        if (in.GetMouseButtonDown(b))
            Press(d, hit);
        else if (d.pressed)
            Move(d);
        if (in.GetMouseButtonUp(b) && d.pressed) Release(d, hit);
    }
}

// Drops all state silently: no exit, up or end of drag is sent. Objects that were hovered or
// pressed must not count on hearing one when the event system is disabled.
void EventSystem::Reset() {
    for (auto& d : mouse_) d = {};
    touch_ = {};
    hovered_.clear();
}

void EventSystem::OnDisable() { Reset(); }

}  // namespace engine
