#include "engine/ui/UiQueries.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Visual.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace engine {

namespace {

struct Hit {
    Object* object;
    int order;
    size_t index;
};

// Every element hit at `pos`, in hierarchy order, from the live list of
// graphics on active objects; `take` returns false to stop early.
template <class F>
void ForEachHit(World& world, Vec2 pos, F&& take) {
    const auto graphics = world.ActiveComponents<Visual>();
    const Object* last = nullptr;  // an object is hit once, by its first graphic that takes it
    for (size_t i = 0; i < graphics.size(); ++i) {
        Visual* g = graphics[i];
        Object* o = &g->GetObject();
        if (o == last) continue;
        // A graphic that takes the hit is inside a canvas, so it has a sorting one.
        if (!g->HitTest(pos)) continue;
        last = o;
        if (!take(Hit{o, g->SortingCanvas()->GetDrawOrder(), i})) return;
    }
}

}  // namespace

std::vector<Object*> ElementsAt(World& world, Vec2 screenPos) {
    std::vector<Hit> hits;
    ForEachHit(world, screenPos, [&](const Hit& h) {
        hits.push_back(h);
        return true;
    });
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    std::vector<Object*> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.object);
    return out;
}

Object* TopElementAt(World& world, Vec2 screenPos) {
    Object* top = nullptr;
    int topOrder = 0;
    // Later in hierarchy order wins a tie: hits come in that order.
    ForEachHit(world, screenPos, [&](const Hit& h) {
        if (!top || h.order >= topOrder) {
            top = h.object;
            topOrder = h.order;
        }
        return true;
    });
    return top;
}

bool IsPointerOverUI(World& world, Vec2 screenPos) {
    bool any = false;
    ForEachHit(world, screenPos, [&](const Hit&) {
        any = true;
        return false;
    });
    return any;
}

Vec2 PointerPosition(World& world) {
    const Input& in = world.GetInput();
    if (in.TouchCount() > 0) return in.Touches()[0].position;
    return in.MousePosition();
}

bool IsPointerOverUI(World& world) { return IsPointerOverUI(world, PointerPosition(world)); }

Vec2 ScreenCenterOf(const Object& o) {
    if (auto r = LayoutRect::ScreenRectOf(o)) return r->Center();
    return o.Position().XY();
}

std::optional<std::string> TextOf(const Object& o) {
    if (auto* t = o.Find<Text>()) return t->GetText();
    if (auto* t = o.Find<WorldText>()) return t->GetText();
    return std::nullopt;
}

}  // namespace engine
