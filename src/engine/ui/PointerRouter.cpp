/*
 * Turns the frame's mouse or touch input into calls on PointerHandler components. OnFrame
 * hit-tests the pointer position, updates the hover, then runs Press, Move and Release on a
 * PointerEvent that outlives the frame: one per mouse button and one for touch. These pick targets
 * by walking up from the hit object with FindHandler and deliver through Send. Targets are kept as
 * Refs and looked up again between calls, because a handler may destroy what the next step would
 * use. Hover is one chain shared by mouse and touch.
 */
#include "engine/ui/PointerRouter.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/World.h"
#include "engine/ui/UiQueries.h"

namespace engine {

void PointerRouter::Describe(TypeBuilder<PointerRouter>& d) {
    d.Order(-1000).Field("dragThresholdPixels", &PointerRouter::dragThresholdPixels_);
}

PointerRouter* PointerRouter::Current(World& world) {
    // Takes the first live and enabled router in list order, so another one takes over when that
    // one is switched off; null when there is none.
    for (PointerRouter* e : world.ActiveComponents<PointerRouter>())
        if (e->IsLiveAndEnabled()) return e;
    return nullptr;
}

bool PointerRouter::IsPointerOverElement() { return IsPointerOverUI(GetWorld()); }

namespace {

using Hook = void (PointerHandler::*)(PointerEvent&);

// An object qualifies when it is live and at least one enabled component has a bit of `kind` in
// its PointerEvents mask.
bool Takes(const Object& o, unsigned kind) {
    if (o.IsDestroyed() || !o.LiveInTree()) return false;
    for (auto& c : o.Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* h = c->As<PointerHandler>(); h && (h->PointerEvents() & kind)) return true;
    }
    return false;
}

// The search starts at `from` itself and climbs, so a press on a label inside a button reaches the
// button. A null start gives null.
Object* FindHandler(Object* from, unsigned kind) {
    for (Object* o = from; o; o = o->Parent())
        if (Takes(*o, kind)) return o;
    return nullptr;
}

// Sends one event to every component of `o` that takes it. A failing handler
// is logged and the others still run.
void Send(Object* o, unsigned kind, Hook hook, PointerEvent& d) {
    // Null is accepted, so callers can pass on a failed FindHandler result directly.
    if (!o) return;
    // Handlers may add or remove components, so the loop runs over a copied list and checks each
    // entry again just before its call.
    std::vector<Ref<Component>> targets;
    for (auto& c : o->Components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsLiveAndEnabled()) continue;
        auto* h = c->As<PointerHandler>();
        if (!h || !(h->PointerEvents() & kind)) continue;
        Guarded(
            c->GetLog(), [&] { return "pointer handler " + c->TypeName() + " on " + c->GetObject().Path(); },
            [&] { (h->*hook)(d); });
    }
}

// The object itself comes first and the root last; GetHovered reads the front, and exit and enter
// follow this order.
std::vector<Ref<Object>> ChainOf(Object* o) {
    std::vector<Ref<Object>> out;
    for (; o; o = o->Parent()) out.emplace_back(o);
    return out;
}

Object* TopAt(World& w, Vec2 p) { return TopElementAt(w, p); }

}  // namespace

void PointerRouter::UpdateHover(Object* target, PointerEvent& d) {
    using namespace pointer_event;
    d.pointerEnter = target;
    // A destroyed hovered object also reads as null, so a null target returns early only when the
    // chain is empty too; otherwise the surviving parents would never hear their exit.
    if (GetHovered() == target && (target || hovered_.empty())) return;
    std::vector<Ref<Object>> next = ChainOf(target);
    auto inChain = [](const std::vector<Ref<Object>>& chain, Object* o) {
        return std::any_of(chain.begin(), chain.end(), [o](const Ref<Object>& r) { return r.Get() == o; });
    };
    // Leave what is no longer under the pointer (innermost first), then enter
    // what newly is (innermost first); a shared parent hears neither.
    std::vector<Ref<Object>> old;
    // The new chain is stored before anything is sent, so a handler that asks GetHovered gets the
    // new element. Moving from button A to button B in one panel sends exit to A and enter to B,
    // and nothing to the panel.
    old.swap(hovered_);
    hovered_ = next;
    for (auto& r : old)
        if (Object* o = r.Get(); o && !inChain(next, o)) Send(o, Exit, &PointerHandler::OnHoverOut, d);
    for (auto& r : next)
        if (Object* o = r.Get(); o && !inChain(old, o)) Send(o, Enter, &PointerHandler::OnHoverIn, d);
}

void PointerRouter::Press(PointerEvent& d, Object* hit) {
    using namespace pointer_event;
    d.pressed = true;
    d.dragging = false;
    d.mayClick = true;
    // Set before DragMayStart goes out, so that handler can clear it and have its drag begin on
    // the first movement.
    d.dragNeedsThreshold = true;
    d.delta = {};
    d.pressPosition = d.position;
    d.rawPointerPress = hit;
    Object* down = FindHandler(hit, Down);
    // Without a down handler the click handler is remembered instead, so Release can still click
    // it. If a child takes the down but a parent takes the click, the two differ and no click
    // follows.
    d.pressTarget = down ? down : FindHandler(hit, Click);
    d.pointerDrag = FindHandler(hit, Drag);
    if (down) Send(down, Down, &PointerHandler::OnPressed, d);
    if (Object* drag = d.pointerDrag.Get())
        Send(drag, DragMayStart, &PointerHandler::OnDragMayStart, d);
}

void PointerRouter::Move(PointerEvent& d) {
    using namespace pointer_event;
    Object* drag = d.pointerDrag.Get();
    if (!drag) return;
    bool moving = !(d.delta == Vec2{});
    if (!d.dragging && moving) {
        Vec2 gone = d.position - d.pressPosition;
        float t = static_cast<float>(dragThresholdPixels_);
        // Squared lengths are compared: with a threshold of 10, a move of (6, 8) gives 36 + 64 =
        // 100 and starts the drag.
        if (!d.dragNeedsThreshold || gone.x * gone.x + gone.y * gone.y >= t * t) {
            d.dragging = true;
            Send(drag, BeginDrag, &PointerHandler::OnDragStart, d);
        }
    }
    if (d.dragging && moving) {
        // When one object took both press and drag, this is skipped and a click can still follow
        // the drag.
        if (Object* press = d.pressTarget.Get(); press != drag) {
            // The drag takes over: the press ends without a click.
            if (press) Send(press, Up, &PointerHandler::OnReleased, d);
            d.mayClick = false;
            d.pressTarget = nullptr;
            d.rawPointerPress = nullptr;
        }
        // Fetched again because the handlers called above may have destroyed the drag object.
        if ((drag = d.pointerDrag.Get())) Send(drag, Drag, &PointerHandler::OnDragMove, d);
    }
}

void PointerRouter::Release(PointerEvent& d, Object* hit) {
    using namespace pointer_event;
    Object* press = d.pressTarget.Get();
    if (press) Send(press, Up, &PointerHandler::OnReleased, d);
    // Found after the up: an up handler may have changed what is clickable.
    Object* clickTarget = FindHandler(hit, Click);
    if (press && press == clickTarget && d.mayClick) Send(press, Click, &PointerHandler::OnClicked, d);
    if (Object* drag = d.pointerDrag.Get(); drag && d.dragging) Send(drag, EndDrag, &PointerHandler::OnDragEnd, d);
    d.pressed = false;
    d.dragging = false;
    d.mayClick = false;
    d.pressTarget = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
}

void PointerRouter::OnFrame() {
    World& w = GetWorld();
    // Which router works changes only with the hierarchy or a switch (a
    // router, or the object it is on, made live or not, enabled or not).
    LiveLists& lists = w.Lists();
    // The lookup is repeated only when one of the two counts has changed; `worksKnown_` forces it
    // on the first frame.
    if (!worksKnown_ || worksAt_[0] != lists.Version() || worksAt_[1] != lists.Switches()) {
        works_ = Current(w) == this;
        worksKnown_ = true;
        worksAt_[0] = lists.Version();
        worksAt_[1] = lists.Switches();
    }
    if (!works_) return;
    const Input& in = w.GetInput();
    Scroll(in);

    if (in.TouchCount() > 0) {
        const Touch& t = in.Touches()[0];
        PointerEvent& d = touch_;
        d.isTouch = true;
        d.button = PointerButton::Left;
        // The delta needs the old position, so it is taken before the overwrite. A new touch gets
        // zero, as the old position belongs to an earlier touch.
        d.delta = t.phase == Touch::Phase::Began ? Vec2{} : t.position - d.position;
        d.position = t.position;
        Object* hit = TopAt(w, d.position);
        if (t.phase == Touch::Phase::Began) {
            // Hover goes before the press, so a control already knows the pointer is inside when
            // the down arrives.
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
    if (touch_.pressed) {
        // The touch is gone without an Ended phase having released it. A null hit finds no click
        // handler, so the handlers get the up and the drag end but no click.
        Release(touch_, nullptr);
        UpdateHover(nullptr, touch_);
    }

    const Vec2 pos = in.MousePosition();
    Object* hit = TopAt(w, pos);
    // The buttons share one hover, so it is updated once with a temporary event instead of once
    // per button.
    PointerEvent hover;
    hover.position = pos;
    UpdateHover(hit, hover);
    for (int b = 0; b < 3; ++b) {
        PointerEvent& d = mouse_[b];
        d.button = static_cast<PointerButton>(b);
        d.delta = pos - d.position;
        d.position = pos;
        if (d.pointerEnter.Get() != hit) d.pointerEnter = hit;
        if (in.PointerPressed(b))
            Press(d, hit);
        else if (d.pressed)
            Move(d);
        // Tested apart from the press, so a button pressed and released within one frame still
        // gets its down, up and click.
        if (in.PointerReleased(b) && d.pressed) Release(d, hit);
    }
}

// The wheel goes to the nearest scroll handler above what the pointer is
// over, whatever the buttons are doing.
void PointerRouter::Scroll(const Input& in) {
    const Vec2 turn = in.ScrollDelta();
    if (turn == Vec2{}) return;
    // A fresh event leaves any press or drag in progress untouched.
    PointerEvent d;
    d.position = in.MousePosition();
    d.scrollDelta = turn;
    Object* hit = TopAt(GetWorld(), d.position);
    d.pointerEnter = hit;
    Send(FindHandler(hit, pointer_event::Scroll), pointer_event::Scroll, &PointerHandler::OnScrolled, d);
}

// Drops the state silently: no exit, up or drag end is sent. With the chain empty, the next hover
// update sends enter to the whole chain again.
void PointerRouter::Reset() {
    for (auto& d : mouse_) d = {};
    touch_ = {};
    hovered_.clear();
}

void PointerRouter::OnDisable() { Reset(); }

}  // namespace engine
