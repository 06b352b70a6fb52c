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

bool Canvas::IsRootCanvas() const {
    for (Object* p = GetObject().Parent(); p; p = p->Parent())
        if (p->Find<Canvas>()) return false;
    return true;
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    for (Object* p = GetObject().Parent(); p; p = p->Parent())
        if (auto* c = p->Find<Canvas>()) root = c;
    return root;
}

float Canvas::GetScaleFactor() const {
    if (scaleMode_ == CanvasScaling::FixedPixels) return scaleFactor_ > 0 ? scaleFactor_ : 1;
    const Screen& s = GetWorld().GetScreen();
    if (designSize_.x <= 0 || designSize_.y <= 0 || s.width <= 0 || s.height <= 0) return 1;
    float w = static_cast<float>(s.width) / designSize_.x;
    float h = static_cast<float>(s.height) / designSize_.y;
    float m = Clamp01(widthHeightBlend_);
    // The two ends exactly, so 1920 wide on a 1920 reference is exactly 1.
    if (m == 0) return w;
    if (m == 1) return h;
    return std::exp2(Lerp(std::log2(w), std::log2(h), m));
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

namespace {
void SyncTree(Object& o) {
    if (auto* rt = o.Find<LayoutRect>()) rt->Sync();
    for (auto* ch : o.Children()) SyncTree(*ch);
}
}  // namespace

void Canvas::Refresh() {
    if (IsRootCanvas()) {
        // The canvas object sits at the screen centre at its scale, so that the
        // world positions of its elements are screen pixels.
        const Screen& s = GetWorld().GetScreen();
        float f = GetScaleFactor();
        Transform& t = GetObject().transform;
        t.position = {static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2, t.position.z};
        t.scale = {f, f, 1};
        t.rotation = {};
    }
    SyncTree(GetObject());
}

}  // namespace engine
