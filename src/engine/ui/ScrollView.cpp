/*
 * Moves a content rectangle behind a viewport by drag, wheel, inertia, spring or code.
 * UpdateBounds measures both in the content parent's space, and CalculateOffset and the normalized
 * position work from those stored bounds, so it has to succeed first. Drag and wheel handlers set
 * the position when their events arrive; OnLateFrame then applies spring or coasting, measures the
 * drag velocity and raises `valueChanged`. Comparing positions there, once per frame, catches a
 * move from whichever source it came.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/World.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

void ScrollView::Describe(TypeBuilder<ScrollView>& d) {
    d.Field("content", &ScrollView::content_)
        .Field("viewport", &ScrollView::viewport_)
        .Field("horizontal", &ScrollView::horizontal_)
        .Field("vertical", &ScrollView::vertical_)
        .Field("scrollLimit", &ScrollView::scrollLimit_)
        .Field("springiness", &ScrollView::springiness_)
        .Field("inertia", &ScrollView::inertia_)
        .Field("decelerationRate", &ScrollView::decelerationRate_)
        .Field("wheelSensitivity", &ScrollView::wheelSensitivity_)
        .Field("valueChanged", &ScrollView::valueChanged);
}

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring towards `target`, reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below valid when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Approximates e^-x without calling exp; for x = 1 it gives 0.368.
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot.
    if ((target - current > 0) == (out > target)) {
        // The test covers both directions: past the target from below or from above.
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

// How far content dragged `overStretch` past its bounds actually goes: less and
// less the further it is pulled.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result stays below the view size. A stretch of 100 in a view of 200 gives k = 1 - 1 /
    // 1.275, about 0.216, so the content goes about 43.
    float k = 1.f - 1.f / ((std::fabs(overStretch) * 0.55f / viewSize) + 1.f);
    return k * viewSize * (overStretch < 0 ? -1.f : 1.f);
}

}  // namespace

LayoutRect* ScrollView::GetContent() const { return content_.Get(); }
void ScrollView::SetContent(LayoutRect* rt) {
    content_ = rt;
    // The old content's position must not be compared with the new one's, or the swap would count
    // as movement.
    hasPrev_ = false;
}

LayoutRect* ScrollView::GetViewport() const {
    if (auto* v = viewport_.Get()) return v;
    return GetObject().Find<LayoutRect>();
}
void ScrollView::SetViewport(LayoutRect* rt) { viewport_ = rt; }

bool ScrollView::UpdateBounds() {
    LayoutRect* c = GetContent();
    LayoutRect* v = GetViewport();
    if (!c || !v) return false;
    // The parent's space is where the bounds are compared, so content without a parent cannot
    // scroll.
    Object* parent = c->GetObject().Parent();
    if (!parent) return false;

    // A viewport that is the content's parent already has its rectangle in the right space;
    // another one is converted by way of the screen.
    if (&v->GetObject() == parent) {
        Rect r = v->GetRect();
        view_ = {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
    } else {
        Rect s = v->GetScreenRect();
        auto a = LayoutRect::ScreenToLocal(*parent, {s.x, s.y});
        auto b = LayoutRect::ScreenToLocal(*parent, {s.x + s.width, s.y + s.height});
        if (!a || !b) return false;
        // Sorted because a negative scale can swap the corners.
        view_ = {{std::min(a->x, b->x), std::min(a->y, b->y)}, {std::max(a->x, b->x), std::max(a->y, b->y)}};
    }

    Rect r = c->GetRect();  // also brings its local position up to date
    const Transform& t = c->GetObject().transform;
    Vec2 local{t.Position().x, t.Position().y}, scale{t.Scale().x, t.Scale().y};
    Vec2 p1 = local + Vec2{scale.x * r.x, scale.y * r.y};
    Vec2 p2 = local + Vec2{scale.x * (r.x + r.width), scale.y * (r.y + r.height)};
    contentBounds_ = {{std::min(p1.x, p2.x), std::min(p1.y, p2.y)}, {std::max(p1.x, p2.x), std::max(p1.y, p2.y)}};

    Vec2 pivot = c->GetPivot();
    for (int a = 0; a < 2; ++a) {
        // Smaller content is widened to the view's size around its pivot. In a view from 0 to 200,
        // content from 50 to 150 becomes 0 to 200 with pivot 0.5, and 50 to 250 with pivot 0.
        float excess = At(view_.Size(), a) - At(contentBounds_.Size(), a);
        if (excess > 0) {
            At(contentBounds_.min, a) -= excess * At(pivot, a);
            At(contentBounds_.max, a) = At(contentBounds_.min, a) + At(view_.Size(), a);
        }
    }
    return true;
}

// The correction that makes content moved by `delta` cover the view again. With view 0 to 200 and
// content -100 to 300, a delta of 150 puts the low edge at 50 and gives -50. UpdateBounds makes
// the content at least as large as the view, so one side at most is exposed.
Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
    Vec2 off;
    if (scrollLimit_ == ScrollLimit::Unrestricted) return off;
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal_ : vertical_)) continue;
        float lo = At(contentBounds_.min, a) + At(delta, a);
        float hi = At(contentBounds_.max, a) + At(delta, a);
        if (lo > At(view_.min, a))
            At(off, a) = At(view_.min, a) - lo;
        else if (hi < At(view_.max, a))
            At(off, a) = At(view_.max, a) - hi;
    }
    return off;
}

Vec2 ScrollView::ContentPosition() {
    auto* c = GetContent();
    return c ? c->GetAnchorOffset() : Vec2{};
}

void ScrollView::SetContentPosition(Vec2 p) {
    auto* c = GetContent();
    if (!c) return;
    Vec2 now = c->GetAnchorOffset();
    // Axes that are switched off keep their current position, whatever the caller computed.
    if (!horizontal_) p.x = now.x;
    if (!vertical_) p.y = now.y;
    if (!(p == now)) c->SetAnchorOffset(p);
}

Vec2 ScrollView::GetNormalizedPosition() {
    if (!UpdateBounds()) return {};
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float hidden = At(contentBounds_.Size(), a) - At(view_.Size(), a);
        // Nothing to scroll on this axis, so the division is avoided and the answer is one end or
        // the other.
        if (hidden <= 1e-4f)
            At(out, a) = At(view_.min, a) > At(contentBounds_.min, a) ? 1.f : 0.f;
        else
            At(out, a) = (At(view_.min, a) - At(contentBounds_.min, a)) / hidden;
    }
    return out;
}

// Code moves the content on any axis, switched on or not.
void ScrollView::SetNormalized(int axis, float v) {
    if (!UpdateBounds()) return;
    float hidden = At(contentBounds_.Size(), axis) - At(view_.Size(), axis);
    // With view 0 to 200 and content -100 to 300, 200 is hidden; v = 1 puts the low edge at -200,
    // a move of -100.
    float targetMin = At(view_.min, axis) - v * hidden;
    float delta = targetMin - At(contentBounds_.min, axis);
    if (delta == 0) return;
    Vec2 p = ContentPosition();
    At(p, axis) += delta;
    // Written directly because SetContentPosition would discard the move on a switched-off axis.
    GetContent()->SetAnchorOffset(p);
}

void ScrollView::SetNormalizedPosition(Vec2 v) {
    SetNormalized(0, v.x);
    SetNormalized(1, v.y);
}

void ScrollView::OnDisable() {
    // A disabled component is not sent the drag's end, so the drag has to be closed here.
    dragging_ = false;
    velocity_ = {};
}

void ScrollView::OnLateFrame() {
    if (!UpdateBounds()) {
        // Forgetting the previous position avoids a false change when the bounds can be measured
        // again.
        hasPrev_ = false;
        return;
    }
    const float dt = static_cast<float>(GetWorld().GetTime().realStep);
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && (!(offset == Vec2{}) || !(velocity_ == Vec2{}))) {
        Vec2 pos = ContentPosition();
        for (int a = 0; a < 2; ++a) {
            if (scrollLimit_ == ScrollLimit::Spring && At(offset, a) != 0) {
                float speed = At(velocity_, a);
                // The offset is the remaining way back to the edge, so position plus offset is the
                // spring's target.
                At(pos, a) = SmoothDamp(At(pos, a), At(pos, a) + At(offset, a), speed, springiness_, dt);
                if (std::fabs(speed) < 1) speed = 0;
                At(velocity_, a) = speed;
            } else if (inertia_) {
                // The power makes the slowdown independent of the frame rate: at 0.135, half a
                // second leaves about 37% of the speed. Below 1 unit per second it stops.
                At(velocity_, a) *= std::pow(decelerationRate_, dt);
                if (std::fabs(At(velocity_, a)) < 1) At(velocity_, a) = 0;
                At(pos, a) += At(velocity_, a) * dt;
            } else {
                At(velocity_, a) = 0;
            }
        }
        // The bounds were measured at the current position, so the move is passed as a difference
        // from it.
        if (scrollLimit_ == ScrollLimit::Clamped) pos = pos + CalculateOffset(pos - ContentPosition());
        SetContentPosition(pos);
    }
    Vec2 now = ContentPosition();
    if (dragging_ && inertia_ && dt > 0 && hasPrev_) {
        Vec2 v = (now - prevPosition_) * (1.f / dt);
        // Blends in part of the newest speed, 0.2 of it for a 0.02 second frame, so one uneven
        // frame does not decide how the content coasts after release.
        float k = Clamp01(dt * 10);
        velocity_ = {Lerp(velocity_.x, v.x, k), Lerp(velocity_.y, v.y, k)};
    }
    if (hasPrev_ && !(now == prevPosition_)) valueChanged.Raise(GetNormalizedPosition());
    // Holds the position from before the event was raised, so a move made by a listener is
    // reported in the next frame.
    prevPosition_ = now;
    hasPrev_ = true;
}

unsigned ScrollView::PointerEvents() const {
    using namespace pointer_event;
    // Taking Scroll means the wheel stops at the innermost scroll view and does not reach one
    // around it.
    return DragMayStart | BeginDrag | Drag | EndDrag | Scroll;
}

void ScrollView::OnDragMayStart(PointerEvent& e) {
    // Pressing on coasting content stops it, even if no drag follows.
    if (e.button == PointerButton::Left) velocity_ = {};
}

void ScrollView::OnDragStart(PointerEvent& e) {
    if (e.button != PointerButton::Left || !IsLiveAndEnabled() || !UpdateBounds()) return;
    // Starts from where the drag began, not from the press, so the content does not jump by the
    // threshold distance. Later moves are measured from this pair and add up no rounding error.
    pointerStart_ = e.position;
    contentStart_ = ContentPosition();
    dragging_ = true;
}

void ScrollView::OnDragMove(PointerEvent& e) {
    if (!dragging_ || e.button != PointerButton::Left || !IsLiveAndEnabled() || !UpdateBounds()) return;
    // Converts pixels to the parent's units: 30 pixels at a scale of 1.5 move the content by 20.
    Vec2 s = LayoutRect::ScreenScale(*GetContent()->GetObject().Parent());
    if (s.x == 0 || s.y == 0) return;
    Vec2 px = e.position - pointerStart_;
    Vec2 pos = contentStart_ + Vec2{px.x / s.x, px.y / s.y};
    Vec2 off = CalculateOffset(pos - ContentPosition());
    pos = pos + off;
    if (scrollLimit_ == ScrollLimit::Spring)
        for (int a = 0; a < 2; ++a)
            if (At(off, a) != 0) At(pos, a) -= RubberDelta(At(off, a), At(view_.Size(), a));
    SetContentPosition(pos);
}

void ScrollView::OnDragEnd(PointerEvent& e) {
    if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollView::OnScrolled(PointerEvent& e) {
    if (dragging_ || (!horizontal_ && !vertical_) || !IsLiveAndEnabled() || !UpdateBounds()) return;
    const Vec2 turn = e.scrollDelta;
    Vec2 move{-turn.x, -turn.y};
    // A view that scrolls on one axis also obeys a stronger turn on the other, so a plain wheel
    // can move a horizontal list.
    if (vertical_ && !horizontal_ && std::fabs(turn.x) > std::fabs(turn.y)) move.y = turn.x;
    if (horizontal_ && !vertical_ && std::fabs(turn.y) > std::fabs(turn.x)) move.x = turn.y;
    const Vec2 from = ContentPosition();
    Vec2 pos = from + move * wheelSensitivity_;
    if (scrollLimit_ == ScrollLimit::Clamped) pos = pos + CalculateOffset(pos - from);
    // Ends any coasting, so the wheel step is not carried further by old speed. Spring content may
    // pass its edge here and is pulled back in OnLateFrame.
    velocity_ = {};
    SetContentPosition(pos);
    Trace& trace = GetWorld().GetTrace();
    // Leaves before the position is measured again and the text is built when nobody is tracing.
    if (!trace.Enabled()) return;
    const Vec2 at = GetNormalizedPosition();
    std::ostringstream line;
    line << "wheel scrolls " << GetObject().Name() << " to " << at.x << "," << at.y;
    trace.Add(line.str());
}

}  // namespace engine
