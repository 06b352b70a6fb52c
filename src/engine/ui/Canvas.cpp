#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

void Canvas::Describe(TypeBuilder<Canvas>& d) {
    d.Field("drawOrder", &Canvas::drawOrder_)
        .Field("ownDrawOrder", &Canvas::ownDrawOrder_)
        .Field("scaleMode", &Canvas::scaleMode_)
        .Field("designSize", &Canvas::designSize_)
        .Field("widthHeightBlend", &Canvas::widthHeightBlend_)
        .Field("scaleFactor", &Canvas::scaleFactor_);
}

void Canvas::OnCreate() { Refresh(); }
void Canvas::OnLateFrame() { Refresh(); }
void Canvas::OnDestroy() {
    GetWorld().ReleaseTransformGroup(group_);
    group_ = 0;
    grouped_ = false;
}

bool Canvas::IsRootCanvas() const {
    const uint64_t version = GetWorld().Lists().Version();
    if (rootAt_ != version) {
        rootAt_ = version;
        root_ = true;
        for (Object* p = GetObject().Parent(); p && root_; p = p->Parent())
            if (p->Find<Canvas>()) root_ = false;
    }
    return root_;
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    for (Object* p = GetObject().Parent(); p; p = p->Parent())
        if (auto* c = p->Find<Canvas>()) root = c;
    return root;
}

float Canvas::GetScaleFactor() const {
    const uint64_t key = LayoutRect::ScreenKey(GetWorld());
    if (factorKnown_ && factorKey_ == key) return factor_;
    factorKey_ = key;
    factorKnown_ = true;
    factor_ = 1;
    if (scaleMode_ == CanvasScaling::FixedPixels) return factor_ = scaleFactor_ > 0 ? scaleFactor_ : 1;
    const Screen& s = GetWorld().GetScreen();
    if (designSize_.x <= 0 || designSize_.y <= 0 || s.width <= 0 || s.height <= 0) return factor_;
    float w = static_cast<float>(s.width) / designSize_.x;
    float h = static_cast<float>(s.height) / designSize_.y;
    float m = Clamp01(widthHeightBlend_);
    // The two ends exactly, so 1920 wide on a 1920 reference is exactly 1.
    if (m == 0) return factor_ = w;
    if (m == 1) return factor_ = h;
    return factor_ = std::exp2(Lerp(std::log2(w), std::log2(h), m));
}

void Canvas::SizeRulesChanged() {
    factorKnown_ = false;
    refreshAll_ = true;
    if (IsDestroyed()) return;
    // Kept pointer answers read the factor.
    GetWorld().Lists().Switched();
    // What hangs on the canvas directly: a rectangle on its object, and those
    // of its children (theirs hang on them).
    if (auto* rt = GetObject().Find<LayoutRect>()) rt->MarkLayoutDirty();
    for (Object* ch : GetObject().Children())
        if (auto* rt = ch->Find<LayoutRect>()) rt->MarkLayoutDirty();
}

void Canvas::SetScaleMode(CanvasScaling m) {
    scaleMode_ = m;
    SizeRulesChanged();
}
void Canvas::SetDesignSize(Vec2 r) {
    designSize_ = r;
    SizeRulesChanged();
}
void Canvas::SetWidthHeightBlend(float m) {
    widthHeightBlend_ = m;
    SizeRulesChanged();
}
void Canvas::SetConstantScaleFactor(float s) {
    scaleFactor_ = s;
    SizeRulesChanged();
}

void Canvas::SetDrawOrder(int order) {
    if (drawOrder_ == order) return;
    drawOrder_ = order;
    // Kept pointer answers read which canvas sorts above.
    if (!IsDestroyed()) GetWorld().Lists().Switched();
}

void Canvas::SetOwnDrawOrder(bool on) {
    if (ownDrawOrder_ == on) return;
    ownDrawOrder_ = on;
    // Which canvas orders the elements below changes: what the pointer hit
    // test keeps of the hierarchy is made again.
    if (!IsDestroyed()) GetWorld().Lists().HierarchyChanged();
}

Vec2 Canvas::GetSize() const {
    const Screen& s = GetWorld().GetScreen();
    float f = GetScaleFactor();
    return {static_cast<float>(s.width) / f, static_cast<float>(s.height) / f};
}

Vec2 Canvas::LocalToScreen(Vec2 p) const {
    const Screen& s = GetWorld().GetScreen();
    float f = GetScaleFactor();
    return {static_cast<float>(s.width) / 2 + p.x * f, static_cast<float>(s.height) / 2 + p.y * f};
}

Vec2 Canvas::ScreenToLocal(Vec2 screen) const {
    const Screen& s = GetWorld().GetScreen();
    float f = GetScaleFactor();
    return {(screen.x - static_cast<float>(s.width) / 2) / f, (screen.y - static_cast<float>(s.height) / 2) / f};
}

bool Canvas::CollectBelow(Object& o) {
    bool canvas = &o != &GetObject() && o.Find<Canvas>();
    if (auto* rt = o.Find<LayoutRect>()) {
        below_.push_back({&o.transform.Position(), rt, {}});
        // From now on a move of it by code is counted where the refresh looks.
        o.transform.laidOut_ = true;
    }
    for (auto* ch : o.Children()) canvas = CollectBelow(*ch) || canvas;
    return canvas;
}

void Canvas::Refresh() {
    World& w = GetWorld();
    const uint64_t version = w.Lists().Version();
    const uint64_t key = LayoutRect::ScreenKey(w);
    // What was worked out for this hierarchy and screen is read in place: a
    // settled canvas costs a few comparisons a frame.
    if (rootAt_ == version ? root_ : IsRootCanvas()) {
        // The canvas object sits at the screen centre at its scale, so that the
        // world positions of its elements are screen pixels.
        const Screen& s = w.GetScreen();
        const float f = factorKnown_ && factorKey_ == key ? factor_ : GetScaleFactor();
        Transform& t = GetObject().transform;
        t.SetPosition({static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2, t.Position().z});
        t.SetScale({f, f, 1});
        t.SetRotation({});
    }
    if (belowAt_ != version) {
        belowAt_ = version;
        below_.clear();
        const bool nested = CollectBelow(GetObject());
        grouped_ = !nested && IsRootCanvas();
        if (grouped_) {
            if (group_ == 0) group_ = GetWorld().ClaimTransformGroup();
            TransformGroup& g = GetWorld().TransformGroupOf(group_);
            g.Forget();
            // A placement tells its rectangle once or twice; room for that.
            g.room = 2 * below_.size();
            g.changed.reserve(g.room);
            for (size_t i = 0; i < below_.size(); ++i) {
                Transform& t = below_[i].rect->GetObject().transform;
                t.group_ = group_;
                t.member_ = static_cast<uint32_t>(i);
            }
        }
        refreshAll_ = true;
    }
    if (refreshedFor_ != key) {
        refreshedFor_ = key;
        refreshAll_ = true;
    }
    if (!layoutCounts_) layoutCounts_ = &w.Shared<LayoutChanges>();
    const LayoutChanges& changes = *layoutCounts_;
    const TransformChanges& moves = w.TransformChangeCounts();
    if (refreshAll_) {
        refreshAll_ = false;
        for (Below& b : below_) {
            b.rect->Sync();
            b.placedAt = b.rect->written_;
        }
        settledAt_ = changes.count;
        movesSeen_ = moves.laidOut;
        if (grouped_) w.TransformGroupOf(group_).Forget();
        return;
    }
    // Nothing above them changed: only what code moved, or what was never
    // placed. A group says which of its elements were placed, marked or moved
    // since the last refresh; the others are where they were.
    if (grouped_ && !w.TransformGroupOf(group_).overflowed) {
        TransformGroup& g = w.TransformGroupOf(group_);
        // By index: a placement here tells the group again (within its room).
        for (size_t k = 0; k < g.changed.size(); ++k) {
            const uint32_t i = g.changed[k];
            if (i >= below_.size()) continue;
            Below& b = below_[i];
            if (b.rect->NeedsSync(*b.position, key)) b.rect->Sync();
            b.placedAt = b.rect->written_;
        }
        g.Forget();
        settledAt_ = changes.count;
        movesSeen_ = moves.laidOut;
        return;
    }
    // When no rectangle anywhere was placed or marked since the last refresh,
    // every one is where it was then; when no element's transform was written
    // either, there is nothing to look at.
    const bool settled = settledAt_ == changes.count;
    if (!grouped_ && settled && movesSeen_ == moves.laidOut) return;
    for (Below& b : below_) {
        if (settled && LayoutRect::SameBits({b.position->x, b.position->y}, b.placedAt)) continue;
        if (b.rect->NeedsSync(*b.position, key)) b.rect->Sync();
        b.placedAt = b.rect->written_;
    }
    settledAt_ = changes.count;
    movesSeen_ = moves.laidOut;
    if (grouped_) GetWorld().TransformGroupOf(group_).Forget();
}

}  // namespace engine
