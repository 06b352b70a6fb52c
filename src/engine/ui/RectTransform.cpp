/*
 * Derives rectangles from anchors, pivot and size, and keeps the transform's local position in
 * step with the anchored position. GetRect works down from the parent's rectangle, with the root
 * canvas as the fixed start. Sync runs both ways: it writes the computed position, but first
 * adopts a position that code set directly on the transform. Setters therefore call it before and
 * after a change. The static functions map points between local and screen space through the
 * parents.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Describe(TypeBuilder<RectTransform>& d) {
    d.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta_);
}

namespace {

Canvas* RootCanvasOn(const Object& o) {
    auto* c = o.GetComponent<Canvas>();
    return c && c->IsRootCanvas() ? c : nullptr;
}

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Centred on the origin: an 800 by 600 canvas gives (-400, -300, 800, 600).
Rect CanvasRect(const Canvas& c) {
    Vec2 s = c.GetSize();
    return {-s.x / 2, -s.y / 2, s.x, s.y};
}

}  // namespace

Canvas* RectTransform::DrivingCanvas() const { return RootCanvasOn(GetObject()); }

Rect RectTransform::GetParentRect() {
    Object* p = GetObject().Parent();
    if (!p) return {};
    if (auto* c = RootCanvasOn(*p)) return CanvasRect(*c);
    if (auto* rt = p->GetComponent<RectTransform>()) return rt->GetRect();
    // With an empty parent rectangle the anchors add nothing, so the size is just `sizeDelta_`.
    return {};
}

Rect RectTransform::GetRect() {
    if (auto* c = DrivingCanvas()) return CanvasRect(*c);
    Rect p = GetParentRect();
    // Relative to the pivot, in local units. Parent width 400, anchors 0 to 1, size delta -20 and
    // pivot 0.5 give width 380 and x -190.
    Vec2 size = Mul({p.width, p.height}, anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::GetSize() {
    Rect r = GetRect();
    return {r.width, r.height};
}

// The point in the parent's space from which the anchored position counts. A parent from -200 to
// 200 with anchors 0 and 0.5 and pivot 0.5 gives 0.25 of the width, so -100.
Vec2 RectTransform::ReferencePoint() {
    Rect p = GetParentRect();
    Vec2 a{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
    return Vec2{p.x, p.y} + Mul({p.width, p.height}, a);
}

void RectTransform::Sync() {
    if (IsDestroyed()) return;
    Transform& t = GetObject().transform;
    if (DrivingCanvas()) {
        // The canvas sets this rectangle, so the position is noted but not changed.
        written_ = {t.localPosition.x, t.localPosition.y};
        synced_ = true;
        return;
    }
    Vec2 ref = ReferencePoint();
    Vec2 local{t.localPosition.x, t.localPosition.y};
    // With reference -100 and anchored 30, -70 was written; if code then sets -50, the anchored
    // position becomes 50. Before the first sync the anchored position wins.
    if (synced_ && !(local == written_)) anchoredPosition_ = local - ref;  // moved by code
    Vec2 p = ref + anchoredPosition_;
    t.localPosition.x = p.x;
    t.localPosition.y = p.y;
    written_ = p;
    synced_ = true;
}

void RectTransform::SyncChildren() {
    // Walks all descendants, passing through objects without a rectangle to reach those below
    // them.
    std::vector<Object*> stack(GetObject().Children().begin(), GetObject().Children().end());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (auto* rt = o->GetComponent<RectTransform>()) rt->Sync();
        stack.insert(stack.end(), o->Children().begin(), o->Children().end());
    }
}

Vec2 RectTransform::GetAnchoredPosition() {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Takes in a direct move first; otherwise the second Sync would find it and overwrite `v`.
    Sync();
    anchoredPosition_ = v;
    Sync();
}

// Changes that move the reference point keep the anchored position; the
// children's rectangles follow at once, so their local positions never lag.
void RectTransform::SetAnchorMin(Vec2 v) {
    // Settles a direct move against the old reference point, before the new anchor shifts it.
    Sync();
    anchorMin_ = v;
    Sync();
    SyncChildren();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    Sync();
    anchorMax_ = v;
    Sync();
    SyncChildren();
}
void RectTransform::SetPivot(Vec2 v) {
    Sync();
    pivot_ = v;
    Sync();
    SyncChildren();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    Sync();
    sizeDelta_ = v;
    Sync();
    SyncChildren();
}

void RectTransform::SetSize(Vec2 size) {
    Rect p = GetParentRect();
    // Undoes the sum in GetRect: for size 380 in a parent of 400 with anchors 0 to 1, the delta is
    // -20.
    SetSizeDelta(size - Mul({p.width, p.height}, anchorMax_ - anchorMin_));
}

Rect RectTransform::GetScreenRect() {
    Rect r = GetRect();
    Vec2 a = LocalToScreen(GetObject(), {r.x, r.y});
    Vec2 b = LocalToScreen(GetObject(), {r.x + r.width, r.y + r.height});
    // A negative scale flips the corners.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 RectTransform::LocalToScreen(const Object& o, Vec2 p) {
    // Each level applies scale, then position; rotation plays no part. Without a root canvas the
    // result stays in the outermost object's space.
    for (const Object* c = &o; c; c = c->Parent()) {
        if (auto* cv = RootCanvasOn(*c)) return cv->LocalToScreen(p);
        if (auto* rt = c->GetComponent<RectTransform>()) rt->Sync();
        const Transform& t = c->transform;
        p = Vec2{t.localPosition.x, t.localPosition.y} + Mul({t.localScale.x, t.localScale.y}, p);
    }
    return p;
}

std::optional<Vec2> RectTransform::ScreenToLocal(const Object& o, Vec2 screen) {
    std::vector<const Object*> chain;
    const Canvas* canvas = nullptr;
    for (const Object* c = &o; c; c = c->Parent()) {
        if ((canvas = RootCanvasOn(*c))) break;
        if (auto* rt = c->GetComponent<RectTransform>()) rt->Sync();
        chain.push_back(c);
    }
    Vec2 p = canvas ? canvas->ScreenToLocal(screen) : screen;
    // Undoes LocalToScreen from the outermost object inwards: 120 at position 20 and scale 2
    // becomes 50. A zero scale cannot be undone and gives no result.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = (*it)->transform;
        if (t.localScale.x == 0 || t.localScale.y == 0) return std::nullopt;
        p = {(p.x - t.localPosition.x) / t.localScale.x, (p.y - t.localPosition.y) / t.localScale.y};
    }
    return p;
}

// Pixels per local unit: scales 0.5 and 2 under a canvas factor of 1.5 give 1.5.
Vec2 RectTransform::ScreenScale(const Object& o) {
    Vec2 s{1, 1};
    for (const Object* c = &o; c; c = c->Parent()) {
        if (auto* cv = RootCanvasOn(*c)) {
            float f = cv->GetScaleFactor();
            return {s.x * f, s.y * f};
        }
        s = Mul(s, {c->transform.localScale.x, c->transform.localScale.y});
    }
    return s;
}

std::optional<Rect> RectTransform::ScreenRectOf(const Object& o) {
    if (RootCanvasOn(o)) {
        const Screen& s = o.GetWorld().GetScreen();
        return Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    if (auto* rt = o.GetComponent<RectTransform>()) return rt->GetScreenRect();
    return std::nullopt;
}

}  // namespace engine
