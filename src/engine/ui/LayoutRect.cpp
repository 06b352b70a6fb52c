#include "engine/ui/LayoutRect.h"

#include <algorithm>
#include <cmath>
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

void LayoutRect::EnsureLinks() {
    const uint64_t version = GetWorld().Lists().Version();
    if (linksAt_ == version) return;
    linksAt_ = version;
    Object& o = GetObject();
    Object* p = o.Parent();
    Canvas* own = RootCanvasOn(o);
    Canvas* pc = p ? RootCanvasOn(*p) : nullptr;
    LayoutRect* prt = p && !pc ? p->Find<LayoutRect>() : nullptr;
    // Above first: a change there marks this rectangle too.
    if (prt) prt->EnsureLinks();
    if (own != ownCanvas_ || pc != parentCanvas_ || prt != parentRt_) {
        ownCanvas_ = own;
        parentCanvas_ = pc;
        parentRt_ = prt;
        MarkLayoutDirty();
    }
}

void LayoutRect::MarkLayoutDirty() {
    MarkSelf();
    // Rectangles laid out in this one: on the children, and on theirs.
    for (Object* ch : GetObject().Children())
        if (auto* rt = ch->Find<LayoutRect>()) rt->MarkLayoutDirty();
}

void LayoutRect::MarkSelf() {
    layoutValid_ = false;
    placed_ = false;
    Changed();
}

void LayoutRect::EnsureLayout() {
    EnsureLinks();
    const uint64_t key = ScreenKey(GetWorld());
    if (layoutValid_ && screenKey_ == key) return;
    Rect p;
    if (parentCanvas_)
        p = CanvasRect(*parentCanvas_);
    else if (parentRt_)
        p = parentRt_->GetRect();
    LayOut(p, key);
    placed_ = false;
    Changed();
}

void LayoutRect::LayOut(const Rect& p, uint64_t key) {
    parentRect_ = p;
    if (ownCanvas_) {
        rect_ = CanvasRect(*ownCanvas_);
    } else {
        Vec2 size = Mul({p.width, p.height}, anchorMax_ - anchorMin_) + sizeOffset_;
        rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    }
    Vec2 a{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
    ref_ = Vec2{p.x, p.y} + Mul({p.width, p.height}, a);
    screenKey_ = key;
    layoutValid_ = true;
}

Canvas* LayoutRect::DrivingCanvas() {
    EnsureLinks();
    return ownCanvas_;
}

Rect LayoutRect::GetParentRect() {
    EnsureLayout();
    return parentRect_;
}

Rect LayoutRect::GetRect() {
    EnsureLayout();
    return rect_;
}

Vec2 LayoutRect::GetSize() {
    Rect r = GetRect();
    return {r.width, r.height};
}

void LayoutRect::Place() {
    if (IsDestroyed()) return;
    Transform& t = GetObject().transform;
    EnsureLayout();
    if (ownCanvas_) {
        written_ = {t.Position().x, t.Position().y};
        synced_ = placed_ = true;
        Changed();
        return;
    }
    Vec2 local{t.Position().x, t.Position().y};
    if (synced_ && !(local == written_)) anchorOffset_ = local - ref_;  // moved by code
    Vec2 p = ref_ + anchorOffset_;
    t.SetPosition({p.x, p.y, t.Position().z});
    written_ = p;
    synced_ = placed_ = true;
    Changed();
}

// The rectangles below `o`, depth first from the last child (the order a
// stack of children would take), each with the rectangle of its parent
// object (null when that has none).
void LayoutRect::CollectBelow(const Object& o, const LayoutRect* on) {
    const auto& children = o.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        LayoutRect* rt = (*it)->Find<LayoutRect>();
        if (rt) below_.push_back({rt, on});
        CollectBelow(**it, rt);
    }
}

// Every rectangle below is synced after the one it hangs on, so one laid out
// from another parent rectangle than the one there now is worked out again on
// the way, and counts as changed only when its own rectangle or reference
// point moved: a change reaches only what depends on it.
void LayoutRect::SyncChildren() {
    World& w = GetWorld();
    const uint64_t version = w.Lists().Version();
    if (belowAt_ != version) {
        below_.clear();
        CollectBelow(GetObject(), this);
        belowAt_ = version;
    }
    const uint64_t key = ScreenKey(w);
    for (const Below& b : below_) {
        LayoutRect* rt = b.rect;
        if (rt->linksAt_ != version) rt->EnsureLinks();
        if (b.on && rt->parentRt_ == b.on && !rt->ownCanvas_ &&
            (!rt->layoutValid_ || rt->screenKey_ != key || !SameBits(rt->parentRect_, b.on->rect_))) {
            const bool was = rt->layoutValid_ && rt->screenKey_ == key;
            const Rect oldRect = rt->rect_;
            const Vec2 oldRef = rt->ref_;
            rt->LayOut(b.on->rect_, key);
            if (!was || !SameBits(oldRect, rt->rect_) || !SameBits(oldRef, rt->ref_)) {
                rt->placed_ = false;
                rt->Changed();
            }
        }
        if (!rt->SettledFor(key)) rt->Place();
    }
}

Vec2 LayoutRect::GetAnchorOffset() {
    Sync();
    return anchorOffset_;
}

void LayoutRect::SetAnchorOffset(Vec2 v) {
    Sync();
    if (SameBits(v, anchorOffset_)) return;  // where it is already
    anchorOffset_ = v;
    placed_ = false;
    Sync();
}

// Changes that move the reference point keep the anchored position; the
// children's rectangles follow at once, so their local positions never lag.
void LayoutRect::SetAnchorMin(Vec2 v) {
    Sync();
    if (!SameBits(v, anchorMin_)) {
        anchorMin_ = v;
        MarkSelf();
    }
    Sync();
    SyncChildren();
}
void LayoutRect::SetAnchorMax(Vec2 v) {
    Sync();
    if (!SameBits(v, anchorMax_)) {
        anchorMax_ = v;
        MarkSelf();
    }
    Sync();
    SyncChildren();
}
void LayoutRect::SetPivot(Vec2 v) {
    Sync();
    if (!SameBits(v, pivot_)) {
        pivot_ = v;
        MarkSelf();
    }
    Sync();
    SyncChildren();
}
void LayoutRect::SetSizeOffset(Vec2 v) {
    Sync();
    if (!SameBits(v, sizeOffset_)) {
        sizeOffset_ = v;
        MarkSelf();
    }
    Sync();
    SyncChildren();
}

void LayoutRect::SetSize(Vec2 size) {
    Rect p = GetParentRect();
    SetSizeOffset(size - Mul({p.width, p.height}, anchorMax_ - anchorMin_));
}

LayoutRect::Step LayoutRect::StepAt(const Object& o) {
    LayoutRect* rt = o.Find<LayoutRect>();
    return {&o, rt ? nullptr : RootCanvasOn(o), rt};
}

// The points of `o`'s own space in screen pixels, moved up level by level
// exactly as one point at a time would be.
void LayoutRect::MapToScreen(const Object& o, Vec2* points, size_t n) { MapUp(StepAt(o), points, n); }

LayoutRect::Mapped LayoutRect::MapUp(Step s, Vec2* points, size_t n) {
    World& w = s.object->GetWorld();
    const uint64_t version = w.Lists().Version();
    const uint64_t key = ScreenKey(w);
    Mapped read;
    for (;;) {
        LayoutRect* next = nullptr;
        Canvas* nextCanvas = nullptr;
        if (s.rect) {
            LayoutRect& rt = *s.rect;
            if (rt.linksAt_ != version) rt.EnsureLinks();
            s.canvas = rt.ownCanvas_;
            if (!s.canvas) {
                if (!rt.SettledFor(key)) rt.Place();
                next = rt.parentRt_;
                nextCanvas = rt.parentCanvas_;
            }
        }
        if (s.canvas) {
            // Canvas::LocalToScreen, its factor found once for all the points.
            const Screen& screen = w.GetScreen();
            const float f = s.canvas->GetScaleFactor();
            for (size_t i = 0; i < n; ++i)
                points[i] = {static_cast<float>(screen.width) / 2 + points[i].x * f,
                             static_cast<float>(screen.height) / 2 + points[i].y * f};
            read.canvas = s.canvas;
            return read;
        }
        const Transform& t = s.object->transform;
        read.laidOutOnly = read.laidOutOnly && t.laidOut_;
        for (size_t i = 0; i < n; ++i)
            points[i] = Vec2{t.Position().x, t.Position().y} + Mul({t.Scale().x, t.Scale().y}, points[i]);
        const Object* up = s.object->Parent();
        if (!up) {
            // Without a canvas the top is taken as screen pixels: its
            // transform is nobody's to place.
            read.laidOutOnly = false;
            return read;
        }
        if (nextCanvas)
            s = {up, nextCanvas, nullptr};
        else if (next)
            s = {up, nullptr, next};
        else
            s = StepAt(*up);
    }
}

Rect LayoutRect::GetScreenRect() {
    World& w = GetWorld();
    const TransformChanges& moves = w.TransformChangeCounts();
    const uint64_t version = w.Lists().Version();
    const uint64_t key = ScreenKey(w);
    ScreenMemo& m = screenMemo_;
    // The hierarchy first: the canvas kept is only there to ask while it stands.
    if (m.known && m.version == version && m.screenKey == key &&
        (!m.canvas || SameBits(m.canvas->GetScaleFactor(), m.factor))) {
        const uint64_t layout = LayoutCounts().count;
        if (m.layout == layout && m.moves == (m.laidOutOnly ? moves.laidOut : moves.any)) return m.rect;
        if (m.laidOutOnly && ChainUnchanged(version, key)) {
            // As good as worked out now: the next reading needs no walk.
            m.layout = layout;
            m.moves = moves.laidOut;
            m.anyMoves = moves.any;
            return m.rect;
        }
    }
    Rect r = GetRect();
    Vec2 c[2] = {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
    const Mapped read = MapUp({&GetObject(), nullptr, this}, c, 2);
    // A negative scale flips the corners.
    m.rect = {std::min(c[0].x, c[1].x), std::min(c[0].y, c[1].y), std::abs(c[1].x - c[0].x),
              std::abs(c[1].y - c[0].y)};
    // The counts after the work: placing the rectangles on the way counts too.
    m.known = true;
    m.laidOutOnly = read.laidOutOnly;
    m.version = w.Lists().Version();
    m.layout = LayoutCounts().count;
    m.moves = read.laidOutOnly ? moves.laidOut : moves.any;
    m.anyMoves = moves.any;
    m.screenKey = ScreenKey(w);
    m.canvas = read.canvas;
    m.factor = read.canvas ? read.canvas->GetScaleFactor() : 0;
    return m.rect;
}

// The way MapUp goes, by the links alone: every rectangle on it placed and
// untouched since the kept reading, every transform unmoved.
bool LayoutRect::ChainUnchanged(uint64_t version, uint64_t screenKey) const {
    const ScreenMemo& m = screenMemo_;
    for (const LayoutRect* r = this;;) {
        if (r->linksAt_ != version || r->changedAt_ > m.layout || r->GetObject().transform.movedAt_ > m.anyMoves)
            return false;
        if (r->ownCanvas_) return r->ownCanvas_ == m.canvas;
        if (!r->SettledFor(screenKey)) return false;
        if (r->parentCanvas_) return r->parentCanvas_ == m.canvas;
        r = r->parentRt_;
        if (!r) return false;
    }
}

Vec2 LayoutRect::LocalToScreen(const Object& o, Vec2 p) {
    MapToScreen(o, &p, 1);
    return p;
}

std::optional<Vec2> LayoutRect::ScreenToLocal(const Object& o, Vec2 screen) {
    // Deep enough for any interface; deeper ones take the heap.
    constexpr size_t kInline = 32;
    const Object* inlineChain[kInline];
    std::vector<const Object*> heapChain;
    size_t depth = 0;
    const Canvas* canvas = nullptr;
    for (const Object* c = &o; c; c = c->Parent()) {
        if ((canvas = RootCanvasOn(*c))) break;
        if (auto* rt = c->Find<LayoutRect>()) rt->Sync();
        if (depth < kInline)
            inlineChain[depth] = c;
        else
            heapChain.push_back(c);
        ++depth;
    }
    Vec2 p = canvas ? canvas->ScreenToLocal(screen) : screen;
    for (size_t i = depth; i-- > 0;) {
        const Transform& t = (i < kInline ? inlineChain[i] : heapChain[i - kInline])->transform;
        if (t.Scale().x == 0 || t.Scale().y == 0) return std::nullopt;
        p = {(p.x - t.Position().x) / t.Scale().x, (p.y - t.Position().y) / t.Scale().y};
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
        s = Mul(s, {c->transform.Scale().x, c->transform.Scale().y});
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
