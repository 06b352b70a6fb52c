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

void Walk(Object& o, Canvas* root, int order, size_t& index, Vec2 pos, std::vector<Hit>& hits) {
    if (!o.LiveInTree()) return;
    if (auto* c = o.Find<Canvas>()) {
        if (!root) {
            root = c;
            order = c->GetDrawOrder();
        } else if (c->GetOwnDrawOrder()) {
            order = c->GetDrawOrder();
        }
    }
    const size_t mine = index++;
    if (root)
        for (auto* g : o.FindAll<Visual>())
            if (g->HitTest(pos)) {
                hits.push_back({&o, order, mine});
                break;
            }
    for (size_t i = 0; i < o.Children().size(); ++i) Walk(*o.Children()[i], root, order, index, pos, hits);
}

}  // namespace

std::vector<Object*> ElementsAt(World& world, Vec2 screenPos) {
    std::vector<Hit> hits;
    size_t index = 0;
    for (auto& s : world.LoadedScenes())
        for (auto* r : s->Roots()) Walk(*r, nullptr, 0, index, screenPos, hits);
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    std::vector<Object*> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.object);
    return out;
}

bool IsPointerOverUI(World& world, Vec2 screenPos) { return !ElementsAt(world, screenPos).empty(); }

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
