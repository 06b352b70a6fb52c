#include "engine/ui/UiQueries.h"

#include <algorithm>
#include <bit>
#include <cstdint>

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

// A graphic a query asked, and its answer.
struct Tested {
    const Visual* graphic;
    bool hit;
};

// Every element hit at `pos`, in hierarchy order, from the live list of
// graphics on active objects; `take` returns false to stop early. Clears
// `laidOutOnly` when an answer may move with transforms the laid-out count
// does not see. With `tested`, every graphic asked is listed there in turn.
template <class F>
void ForEachHit(World& world, Vec2 pos, bool& laidOutOnly, std::vector<Tested>* tested, F&& take) {
    const auto graphics = world.ActiveComponents<Visual>();
    const Object* last = nullptr;  // an object is hit once, by its first graphic that takes it
    for (size_t i = 0; i < graphics.size(); ++i) {
        Visual* g = graphics[i];
        // Most graphics take no pointer: HitTest's first refusal, without the call.
        if (!g->GetTakesPointer() || !g->Enabled()) continue;
        Object* o = &g->GetObject();
        if (o == last) continue;
        // A graphic that takes the hit is inside a canvas, so it has a sorting one.
        const bool hit = g->HitTest(pos, laidOutOnly);
        if (tested) tested->push_back({g, hit});
        if (!hit) continue;
        last = o;
        if (!take(Hit{o, g->SortingCanvas()->GetDrawOrder(), i})) return;
    }
}

// The last answer at one pointer position, the topmost element there (null
// for none), kept while nothing a hit test reads changed: the hierarchy, what
// is live or enabled, the pointer switches and the canvases' sorting orders
// and scale rules (all counted as switches), every placing of a rectangle,
// the transforms (only the laid-out ones when those are all the answer read),
// and the screen.
//
// A placing or a move elsewhere changes those counts without moving anything
// the answer read: while the same graphics are there to ask (the hierarchy,
// the switches and the screen as they were), the answer stands when each one
// asked gives the hit or miss it gave then, the later ones being asked in
// the same order as a new query would.
class HitMemo {
public:
    bool Holds(World& w, Vec2 pos) {
        if (!known_ || !SameBits(pos, pos_)) return false;
        const Stamp now = StampOf(w, laidOutOnly_);
        if (now == stamp_) return true;
        if (now.version != stamp_.version || now.switches != stamp_.switches || now.screenKey != stamp_.screenKey)
            return false;
        bool laidOutOnly = true;
        for (const Tested& t : tested_)
            if (t.graphic->HitTest(pos, laidOutOnly) != t.hit) return false;
        laidOutOnly_ = laidOutOnly;
        stamp_ = StampOf(w, laidOutOnly);
        return true;
    }
    // Where a query lists what it asks.
    std::vector<Tested>& Tests() {
        tested_.clear();
        return tested_;
    }
    // Called after a query worked out its answer: the state as it is now,
    // after any placing the query did.
    void Keep(World& w, Vec2 pos, bool laidOutOnly, Object* top) {
        known_ = true;
        pos_ = pos;
        laidOutOnly_ = laidOutOnly;
        stamp_ = StampOf(w, laidOutOnly);
        top_ = top;
    }
    Object* Top() const { return top_; }

private:
    struct Stamp {
        uint64_t version = 0, switches = 0, layout = 0, moves = 0, screenKey = 0;
        bool operator==(const Stamp&) const = default;
    };
    static bool SameBits(Vec2 a, Vec2 b) {
        return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
               std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
    }
    Stamp StampOf(World& w, bool laidOutOnly) {
        if (!layout_) layout_ = &w.Shared<LayoutChanges>();
        const TransformChanges& moves = w.TransformChangeCounts();
        return {w.Lists().Version(), w.Lists().Switches(), layout_->count, laidOutOnly ? moves.laidOut : moves.any,
                LayoutRect::ScreenKey(w)};
    }
    bool known_ = false;
    bool laidOutOnly_ = false;
    Vec2 pos_;
    Stamp stamp_;
    Object* top_ = nullptr;
    std::vector<Tested> tested_;  // by the query that worked out `top_`
    LayoutChanges* layout_ = nullptr;  // the world's, there as long as it is
};

}  // namespace

std::vector<Object*> ElementsAt(World& world, Vec2 screenPos) {
    std::vector<Hit> hits;
    bool laidOutOnly = true;
    ForEachHit(world, screenPos, laidOutOnly, nullptr, [&](const Hit& h) {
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

// The frame's pointer delivery asks for the topmost element and the framework
// whether there is one, at the same point: one answer serves both, so
// whichever asks first leaves it for the other, also in the next frame when
// nothing changed.
Object* TopElementAt(World& world, Vec2 screenPos) {
    HitMemo& memo = world.Shared<HitMemo>();
    if (memo.Holds(world, screenPos)) return memo.Top();
    Object* top = nullptr;
    int topOrder = 0;
    bool laidOutOnly = true;
    // Later in hierarchy order wins a tie: hits come in that order.
    ForEachHit(world, screenPos, laidOutOnly, &memo.Tests(), [&](const Hit& h) {
        if (!top || h.order >= topOrder) {
            top = h.object;
            topOrder = h.order;
        }
        return true;
    });
    memo.Keep(world, screenPos, laidOutOnly, top);
    return top;
}

bool IsPointerOverUI(World& world, Vec2 screenPos) { return TopElementAt(world, screenPos) != nullptr; }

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
