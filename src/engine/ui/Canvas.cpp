#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::Describe(TypeBuilder<Canvas>& d) {
    d.Field("sortingOrder", &Canvas::sortingOrder_)
        .Field("overrideSorting", &Canvas::overrideSorting_)
        .Field("scaleMode", &Canvas::scaleMode_)
        .Field("referenceResolution", &Canvas::referenceResolution_)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
        .Field("scaleFactor", &Canvas::scaleFactor_);
}

void Canvas::OnCreate() { Refresh(); }
void Canvas::OnLateFrame() { Refresh(); }

bool Canvas::IsRootCanvas() const {
    for (Object* p = GetObject().Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    for (Object* p = GetObject().Parent(); p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::GetScaleFactor() const {
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return scaleFactor_ > 0 ? scaleFactor_ : 1;
    const Screen& s = GetWorld().GetScreen();
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || s.width <= 0 || s.height <= 0) return 1;
    float w = static_cast<float>(s.width) / referenceResolution_.x;
    float h = static_cast<float>(s.height) / referenceResolution_.y;
    float m = Clamp01(matchWidthOrHeight_);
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
    if (auto* rt = o.GetComponent<RectTransform>()) rt->Sync();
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
        t.localPosition = {static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2, t.localPosition.z};
        t.localScale = {f, f, 1};
        t.localRotation = {};
    }
    SyncTree(GetObject());
}

}  // namespace engine
