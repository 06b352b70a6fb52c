#include "engine/ui/LayoutRect.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

void LayoutRect::Describe(TypeBuilder<LayoutRect>& d) {
    d.Field("anchorMin", &LayoutRect::anchorMin_)
        .Field("anchorMax", &LayoutRect::anchorMax_)
        .Field("pivot", &LayoutRect::pivot_)
        .Field("anchorOffset", &LayoutRect::anchorOffset_)
        .Field("sizeOffset", &LayoutRect::sizeOffset_);
}

namespace {

Canvas* RootCanvasOn(const Object& o) {
    auto* c = o.Find<Canvas>();
    return c && c->IsRootCanvas() ? c : nullptr;
}

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

Rect CanvasRect(const Canvas& c) {
    Vec2 s = c.GetSize();
    return {-s.x / 2, -s.y / 2, s.x, s.y};
}

}  // namespace

Canvas* LayoutRect::DrivingCanvas() const { return RootCanvasOn(GetObject()); }

Rect LayoutRect::GetParentRect() {
    Object* p = GetObject().Parent();
    if (!p) return {};
    if (auto* c = RootCanvasOn(*p)) return CanvasRect(*c);
    if (auto* rt = p->Find<LayoutRect>()) return rt->GetRect();
    return {};
}

Rect LayoutRect::GetRect() {
    if (auto* c = DrivingCanvas()) return CanvasRect(*c);
    Rect p = GetParentRect();
    Vec2 size = Mul({p.width, p.height}, anchorMax_ - anchorMin_) + sizeOffset_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 LayoutRect::GetSize() {
    Rect r = GetRect();
    return {r.width, r.height};
}

Vec2 LayoutRect::ReferencePoint() {
    Rect p = GetParentRect();
    Vec2 a{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
    return Vec2{p.x, p.y} + Mul({p.width, p.height}, a);
}

void LayoutRect::Sync() {
    if (IsDestroyed()) return;
    Transform& t = GetObject().transform;
    if (DrivingCanvas()) {
        written_ = {t.position.x, t.position.y};
        synced_ = true;
        return;
    }
    Vec2 ref = ReferencePoint();
    Vec2 local{t.position.x, t.position.y};
    if (synced_ && !(local == written_)) anchorOffset_ = local - ref;  // moved by code
    Vec2 p = ref + anchorOffset_;
    t.position.x = p.x;
    t.position.y = p.y;
    written_ = p;
    synced_ = true;
}

void LayoutRect::SyncChildren() {
    std::vector<Object*> stack(GetObject().Children().begin(), GetObject().Children().end());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (auto* rt = o->Find<LayoutRect>()) rt->Sync();
        stack.insert(stack.end(), o->Children().begin(), o->Children().end());
    }
}

Vec2 LayoutRect::GetAnchorOffset() {
    Sync();
    return anchorOffset_;
}

void LayoutRect::SetAnchorOffset(Vec2 v) {
    Sync();
    anchorOffset_ = v;
    Sync();
}

// Changes that move the reference point keep the anchored position; the
// children's rectangles follow at once, so their local positions never lag.
void LayoutRect::SetAnchorMin(Vec2 v) {
    Sync();
    anchorMin_ = v;
    Sync();
    SyncChildren();
}
void LayoutRect::SetAnchorMax(Vec2 v) {
    Sync();
    anchorMax_ = v;
    Sync();
    SyncChildren();
}
void LayoutRect::SetPivot(Vec2 v) {
    Sync();
    pivot_ = v;
    Sync();
    SyncChildren();
}
void LayoutRect::SetSizeOffset(Vec2 v) {
    Sync();
    sizeOffset_ = v;
    Sync();
    SyncChildren();
}

void LayoutRect::SetSize(Vec2 size) {
    Rect p = GetParentRect();
    SetSizeOffset(size - Mul({p.width, p.height}, anchorMax_ - anchorMin_));
}

Rect LayoutRect::GetScreenRect() {
    Rect r = GetRect();
    Vec2 a = LocalToScreen(GetObject(), {r.x, r.y});
    Vec2 b = LocalToScreen(GetObject(), {r.x + r.width, r.y + r.height});
    // A negative scale flips the corners.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 LayoutRect::LocalToScreen(const Object& o, Vec2 p) {
    for (const Object* c = &o; c; c = c->Parent()) {
        if (auto* cv = RootCanvasOn(*c)) return cv->LocalToScreen(p);
        if (auto* rt = c->Find<LayoutRect>()) rt->Sync();
        const Transform& t = c->transform;
        p = Vec2{t.position.x, t.position.y} + Mul({t.scale.x, t.scale.y}, p);
    }
    return p;
}

std::optional<Vec2> LayoutRect::ScreenToLocal(const Object& o, Vec2 screen) {
    std::vector<const Object*> chain;
    const Canvas* canvas = nullptr;
    for (const Object* c = &o; c; c = c->Parent()) {
        if ((canvas = RootCanvasOn(*c))) break;
        if (auto* rt = c->Find<LayoutRect>()) rt->Sync();
        chain.push_back(c);
    }
    Vec2 p = canvas ? canvas->ScreenToLocal(screen) : screen;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = (*it)->transform;
        if (t.scale.x == 0 || t.scale.y == 0) return std::nullopt;
        p = {(p.x - t.position.x) / t.scale.x, (p.y - t.position.y) / t.scale.y};
    }
    return p;
}

Vec2 LayoutRect::ScreenScale(const Object& o) {
    Vec2 s{1, 1};
    for (const Object* c = &o; c; c = c->Parent()) {
        if (auto* cv = RootCanvasOn(*c)) {
            float f = cv->GetScaleFactor();
            return {s.x * f, s.y * f};
        }
        s = Mul(s, {c->transform.scale.x, c->transform.scale.y});
    }
    return s;
}

std::optional<Rect> LayoutRect::ScreenRectOf(const Object& o) {
    if (RootCanvasOn(o)) {
        const Screen& s = o.GetWorld().GetScreen();
        return Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    if (auto* rt = o.Find<LayoutRect>()) return rt->GetScreenRect();
    return std::nullopt;
}

}  // namespace engine
