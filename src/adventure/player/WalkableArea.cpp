/*
 * Finds the way points of a walk across a scene's floor, which is either a polygon with holes, a
 * graph of nodes and edges, or unlimited. ReadSection checks the scene's JSON and passes it to
 * SetPolygon or SetGraph, which turn it into shared points and segments. FindPath then chooses by
 * kind: it snaps both ends to the area, adds them as two extra nodes behind the stored points and
 * runs A* over the result. Polygon searches also need the lists of vertices that see each other,
 * built on first use and thrown away by Clear. Routes pass through Tidy last, so an empty path
 * means there is nowhere to go.
 */
#include "adventure/player/WalkableArea.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Scene.h"

namespace adventure {

using engine::Vec2;

namespace {

// Geometry runs in double: the float scene coordinates go in and come out,
// the crossings in between need the headroom.
struct P {
    double x = 0, y = 0;
};
P ToP(Vec2 v) { return {v.x, v.y}; }
Vec2 ToV(P p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
P Sub(P a, P b) { return {a.x - b.x, a.y - b.y}; }
double Cross(P a, P b) { return a.x * b.y - a.y * b.x; }
double Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double Dist(P a, P b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Projects p onto the line through a and b, then clamps to the ends. For p (5, 3) and the segment
// (0, 0) to (4, 0), t is 20 / 16 = 1.25, clamped to 1, which gives (4, 0).
P ClosestOnSegment(P p, P a, P b) {
    P ab = Sub(b, a);
    double len2 = Dot(ab, ab);
    // Segments of no length do occur: SetGraph stores a lone node as one. Without this the
    // division below would be 0 / 0.
    if (len2 <= 0) return a;
    double t = std::clamp(Dot(Sub(p, a), ab) / len2, 0.0, 1.0);
    return {a.x + ab.x * t, a.y + ab.y * t};
}

using Neighbours = std::function<void(int node, std::vector<std::pair<int, double>>& out)>;

// A* with a plain linear scan for the next node: the graphs are a few dozen
// nodes, and ties go to the lowest index so the result never depends on
// container order. Returns the nodes from src to dst, or nothing; `reached`
// (when given) marks every node the search could get to.
std::vector<int> AStar(const std::vector<P>& pos, int src, int dst, const Neighbours& nbrs,
                       std::vector<char>* reached) {
    const size_t n = pos.size();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> cost(n, inf);
    std::vector<int> parent(n, -1);
    std::vector<char> open(n, 0), closed(n, 0);
    cost[static_cast<size_t>(src)] = 0;
    open[static_cast<size_t>(src)] = 1;
    std::vector<std::pair<int, double>> out;
    // Without a reachable destination every node gets expanded, which is
    // exactly what the caller needs to learn what can be reached.
    for (;;) {
        int best = -1;
        double bestF = inf;
        for (size_t i = 0; i < n; ++i) {
            if (!open[i]) continue;
            // Both callers use straight distances as edge costs, so this estimate never exceeds
            // the real remaining cost. That is what makes it right to leave closed nodes alone
            // further down; a cost below the distance would break it.
            double f = cost[i] + Dist(pos[i], pos[static_cast<size_t>(dst)]);
            if (f < bestF) {
                bestF = f;
                best = static_cast<int>(i);
            }
        }
        if (best < 0) break;
        auto b = static_cast<size_t>(best);
        open[b] = 0;
        closed[b] = 1;
        // Stops when the destination is taken out, not when it is first seen, because a cheaper
        // way to it may still turn up until then.
        if (best == dst) break;
        out.clear();
        nbrs(best, out);
        for (auto [m, c] : out) {
            auto mi = static_cast<size_t>(m);
            if (closed[mi]) continue;
            double nc = cost[b] + c;
            if (nc < cost[mi]) {
                cost[mi] = nc;
                parent[mi] = best;
                open[mi] = 1;
            }
        }
    }
    // This is the full set of reachable nodes only after a failed search. A successful one stops
    // early and leaves nodes unmarked.
    if (reached) *reached = closed;
    if (!closed[static_cast<size_t>(dst)]) return {};
    std::vector<int> path;
    // The source is closed first, at cost 0, so it never gets a parent and its -1 ends the walk
    // back.
    for (int v = dst; v >= 0; v = parent[static_cast<size_t>(v)]) path.push_back(v);
    std::reverse(path.begin(), path.end());
    return path;
}

// Drops way points that repeat the one before (a start already on a node, a
// target on a vertex).
std::vector<Vec2> Tidy(P from, const std::vector<P>& pts) {
    std::vector<Vec2> out;
    P last = from;
    for (const P& p : pts) {
        // Distance is measured from the last point kept, not the last one looked at, so a row of
        // tiny steps cannot vanish as a whole once it adds up to more than Epsilon.
        if (Dist(p, last) <= WalkableArea::Epsilon) continue;
        out.push_back(ToV(p));
        last = p;
    }
    return out;
}

}  // namespace

const WalkableArea* WalkableArea::Of(const engine::Scene* scene) {
    return scene ? scene->FindData<WalkableArea>() : nullptr;
}

// Both setters start here. The visibility lists hold indices into points_, so they have to go
// together with the points; with seenBuilt_ left set, BuildVisibility would keep the old ones.
void WalkableArea::Clear() {
    kind_ = Kind::None;
    points_.clear();
    segs_.clear();
    rings_.clear();
    seen_.clear();
    seenBuilt_ = false;
}

void WalkableArea::SetPolygon(std::vector<Vec2> outline, std::vector<std::vector<Vec2>> holes) {
    Clear();
    // Appends one ring to the common point list and notes its range as first and one past the
    // last. Rings of fewer than 3 points are skipped, since they enclose nothing.
    auto addRing = [this](const std::vector<Vec2>& ring) {
        if (ring.size() < 3) return;
        size_t first = points_.size();
        for (auto& p : ring) points_.push_back(p);
        size_t end = points_.size();
        // The last point links back to the ring's own first one. A triangular hole after an
        // outline of 4 points takes indices 4 to 6 and yields 4-5, 5-6 and 6-4.
        for (size_t i = first; i < end; ++i)
            segs_.push_back({static_cast<int>(i), static_cast<int>(i + 1 < end ? i + 1 : first)});
        rings_.emplace_back(first, end);
    };
    addRing(outline);
    if (rings_.empty()) return;  // no outline: nothing to walk on, so no limits
    for (auto& h : holes) addRing(h);
    kind_ = Kind::Polygon;
}

void WalkableArea::SetGraph(std::vector<Vec2> nodes, std::vector<std::pair<int, int>> edges) {
    Clear();
    if (nodes.empty()) return;
    points_ = std::move(nodes);
    // Counted from points_, as nodes has just been moved from.
    const int n = static_cast<int>(points_.size());
    std::vector<char> used(points_.size(), 0);
    for (auto [a, b] : edges) {
        if (a < 0 || b < 0 || a >= n || b >= n || a == b) continue;
        segs_.push_back({a, b});
        used[static_cast<size_t>(a)] = used[static_cast<size_t>(b)] = 1;
    }
    // Position lookups go through the segments alone, so a node without an edge would be invisible
    // to them. It gets a segment to itself: with 3 nodes and the edge 0-1, node 2 is stored as
    // 2-2.
    for (int i = 0; i < n; ++i)
        if (!used[static_cast<size_t>(i)]) segs_.push_back({i, i});
    kind_ = Kind::Graph;
}

bool WalkableArea::Contains(Vec2 v) const {
    if (kind_ == Kind::None) return true;
    // Borders are tested first and count as inside, within Epsilon. The crossing count below can
    // go either way for a point right on an edge, and paths run along edges and through corners.
    P p = ToP(v);
    for (auto& s : segs_)
        if (Dist(p, ClosestOnSegment(p, ToP(points_[static_cast<size_t>(s.a)]), ToP(points_[static_cast<size_t>(s.b)]))) <=
            Epsilon)
            return true;
    if (kind_ == Kind::Graph) return false;
    // Even-odd over every ring at once: a point in a hole crosses the outline
    // and the hole, so it counts as outside.
    bool inside = false;
    for (auto& s : segs_) {
        P a = ToP(points_[static_cast<size_t>(s.a)]), b = ToP(points_[static_cast<size_t>(s.b)]);
        // Counting only one end as above when it is level with p makes a ray through a vertex
        // count once where the border passes through. It also skips horizontal edges, so the
        // division below never has a zero divisor.
        if ((a.y > p.y) != (b.y > p.y)) {
            // Where the edge meets the horizontal line through p; only crossings to the right
            // count. In a square from (0, 0) to (4, 4), the point (1, 2) has the right side at x =
            // 4 but not the left at x = 0, so one crossing: inside.
            double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

Vec2 WalkableArea::NearestPoint(Vec2 v) const {
    // On a graph even a point that Contains accepts is still moved onto the edge itself. For a
    // polygon only points outside move, and hole borders are candidates as much as the outline.
    if (kind_ == Kind::None || (kind_ == Kind::Polygon && Contains(v))) return v;
    P p = ToP(v);
    P best = p;
    double bestD = std::numeric_limits<double>::infinity();
    for (auto& s : segs_) {
        P q = ClosestOnSegment(p, ToP(points_[static_cast<size_t>(s.a)]), ToP(points_[static_cast<size_t>(s.b)]));
        double d = Dist(p, q);
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return ToV(best);
}

bool WalkableArea::SegmentInside(Vec2 va, Vec2 vb) const {
    // Cut the segment wherever it meets a border and test the middle of every
    // piece: that copes with chords through vertices, runs along an edge and
    // corners of holes that the path only grazes.
    P a = ToP(va), b = ToP(vb);
    P r = Sub(b, a);
    double rr = Dot(r, r);
    if (rr <= 0) return Contains(va);
    std::vector<double> cuts{0.0, 1.0};
    for (auto& s : segs_) {
        P c = ToP(points_[static_cast<size_t>(s.a)]), d = ToP(points_[static_cast<size_t>(s.b)]);
        P sv = Sub(d, c);
        P ca = Sub(c, a);
        double denom = Cross(r, sv);
        double scale = std::sqrt(rr * Dot(sv, sv));
        // Solves a + t * r = c + u * sv. Dividing the cross product by both lengths gives the sine
        // of the angle, so the parallel test does not depend on the size of the scene.
        if (std::fabs(denom) > 1e-12 * scale) {
            double t = Cross(ca, sv) / denom;
            double u = Cross(ca, r) / denom;
            // The slack on u makes a crossing at a vertex register with at least one of its two
            // edges. Registering with both is harmless, as equal cuts leave an empty piece that is
            // skipped below.
            if (t >= 0 && t <= 1 && u >= -1e-9 && u <= 1 + 1e-9) cuts.push_back(t);
        } else if (std::fabs(Cross(ca, r)) <= 1e-12 * rr + Epsilon * std::sqrt(rr)) {
            // The edge runs along the segment's own line, within about Epsilon, so there is no
            // single crossing. Its ends are where the surroundings may change, hence cuts there.
            for (P e : {c, d}) {
                double t = Dot(Sub(e, a), r) / rr;
                if (t > 0 && t < 1) cuts.push_back(t);
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 1; i < cuts.size(); ++i) {
        if (cuts[i] - cuts[i - 1] <= 1e-9) continue;
        // No border is crossed within a piece, so its middle speaks for all of it. From (0, 5) to
        // (10, 5) with a square hole from (4, 4) to (6, 6), the cuts are 0, 0.4, 0.6 and 1; the
        // middle 0.5 is (5, 5), in the hole, so the answer is false.
        double m = (cuts[i] + cuts[i - 1]) / 2;
        if (!Contains(ToV({a.x + r.x * m, a.y + r.y * m}))) return false;
    }
    return true;
}

// Tests every pair of vertices against all segments, which is the costly part of a polygon search,
// so the result is kept until Clear. Sight works both ways, so each pair is tested once and
// entered in both lists.
void WalkableArea::BuildVisibility() const {
    if (seenBuilt_) return;
    const size_t n = points_.size();
    seen_.assign(n, {});
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (SegmentInside(points_[i], points_[j])) {
                seen_[i].push_back(static_cast<int>(j));
                seen_[j].push_back(static_cast<int>(i));
            }
    for (auto& list : seen_) std::sort(list.begin(), list.end());
    seenBuilt_ = true;
}

std::vector<Vec2> WalkableArea::FindPath(Vec2 from, Vec2 to) const {
    switch (kind_) {
        case Kind::None: return Tidy(ToP(from), {ToP(to)});
        case Kind::Polygon: return PolygonPath(from, to);
        case Kind::Graph: return GraphPath(from, to);
    }
    return {};
}

// A shortest way around straight-sided obstacles bends only at their corners, so it is enough to
// search the vertices plus start and goal.
std::vector<Vec2> WalkableArea::PolygonPath(Vec2 from, Vec2 to) const {
    BuildVisibility();
    const Vec2 s = NearestPoint(from);
    const int n = static_cast<int>(points_.size());
    // The start and goal take the two indices after the vertices. Both must be appended to pos in
    // this order, or the search would measure from the wrong points.
    const int S = n, G = n + 1;

    auto search = [&](Vec2 goal, std::vector<P>& route) {
        route.clear();
        if (SegmentInside(s, goal)) {
            route = {ToP(s), ToP(goal)};
            return true;
        }
        std::vector<P> pos;
        for (auto& p : points_) pos.push_back(ToP(p));
        pos.push_back(ToP(s));
        pos.push_back(ToP(goal));
        std::vector<char> fromS(static_cast<size_t>(n)), toG(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            fromS[static_cast<size_t>(i)] = SegmentInside(s, points_[static_cast<size_t>(i)]);
            toG[static_cast<size_t>(i)] = SegmentInside(points_[static_cast<size_t>(i)], goal);
        }
        // The start and goal are not in seen_, since they change with every call; their links come
        // from the two arrays filled above. Nothing leads back to the start or out of the goal.
        Neighbours nbrs = [&](int v, std::vector<std::pair<int, double>>& out) {
            auto vi = static_cast<size_t>(v);
            if (v == S) {
                for (int i = 0; i < n; ++i)
                    if (fromS[static_cast<size_t>(i)]) out.emplace_back(i, Dist(pos[vi], pos[static_cast<size_t>(i)]));
                return;
            }
            if (v == G) return;
            for (int m : seen_[vi]) out.emplace_back(m, Dist(pos[vi], pos[static_cast<size_t>(m)]));
            if (toG[vi]) out.emplace_back(G, Dist(pos[vi], pos[static_cast<size_t>(G)]));
        };
        std::vector<int> nodes = AStar(pos, S, G, nbrs, nullptr);
        for (int v : nodes) route.push_back(pos[static_cast<size_t>(v)]);
        return !nodes.empty();
    };

    // Holes lie inside the outline, so every point of the area can be reached
    // from every other; a failed search only means a degenerate outline, and
    // then the player stays where it stepped onto the area.
    std::vector<P> route;
    if (!search(NearestPoint(to), route)) route = {ToP(s)};
    // A player standing off the area first walks to the nearest point on it. The route begins with
    // that same point, and Tidy removes the repeat.
    std::vector<P> pts{ToP(s)};
    pts.insert(pts.end(), route.begin(), route.end());
    return Tidy(ToP(from), pts);
}

std::vector<Vec2> WalkableArea::GraphPath(Vec2 from, Vec2 to) const {
    const int n = static_cast<int>(points_.size());
    const int S = n, G = n + 1;
    // Like NearestPoint, but also reports which segment was hit, because the search has to know
    // which nodes the point connects to. At a node shared by several edges the first one wins,
    // which costs nothing: the link to that node has length 0.
    auto project = [this](P p, int& segIndex) {
        P best = p;
        double bestD = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < segs_.size(); ++i) {
            P q = ClosestOnSegment(p, ToP(points_[static_cast<size_t>(segs_[i].a)]),
                                   ToP(points_[static_cast<size_t>(segs_[i].b)]));
            double d = Dist(p, q);
            if (d < bestD) {
                bestD = d;
                best = q;
                segIndex = static_cast<int>(i);
            }
        }
        return best;
    };
    int segS = 0;
    const P ps = project(ToP(from), segS);

    auto search = [&](int segG, P pg, std::vector<P>& route, std::vector<char>* reached) {
        std::vector<P> pos;
        for (auto& p : points_) pos.push_back(ToP(p));
        pos.push_back(ps);
        pos.push_back(pg);
        const Seg& a = segs_[static_cast<size_t>(segS)];
        const Seg& b = segs_[static_cast<size_t>(segG)];
        Neighbours nbrs = [&](int v, std::vector<std::pair<int, double>>& out) {
            auto vi = static_cast<size_t>(v);
            auto link = [&](int m) { out.emplace_back(m, Dist(pos[vi], pos[static_cast<size_t>(m)])); };
            if (v == S) {
                link(a.a);
                if (a.b != a.a) link(a.b);
                // With both ends on one edge the player can go straight there. On an edge from (0,
                // 0) to (10, 0), going from x = 2 to x = 5 costs 3; without this link the route
                // would double back through a node, at 2 + 5 = 7.
                if (segG == segS) link(G);
                return;
            }
            if (v == G) return;
            for (auto& sg : segs_) {
                if (sg.a == sg.b) continue;
                if (sg.a == v) link(sg.b);
                if (sg.b == v) link(sg.a);
            }
            if (b.a == v || b.b == v) link(G);
        };
        std::vector<int> nodes = AStar(pos, S, G, nbrs, reached);
        route.clear();
        for (int v : nodes) route.push_back(pos[static_cast<size_t>(v)]);
        return !nodes.empty();
    };

    int segG = 0;
    P pg = project(ToP(to), segG);
    std::vector<P> route;
    std::vector<char> reached;
    if (!search(segG, pg, route, &reached)) {
        // The graph falls apart: the nearest point on the piece the player stands on.
        P t = ToP(to);
        double bestD = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < segs_.size(); ++i) {
            const Seg& sg = segs_[i];
            // Checking one end is enough: edges work in both directions, so both ends belong to
            // the same piece. The start's own segment always qualifies, so a candidate exists.
            if (!reached[static_cast<size_t>(sg.a)]) continue;
            P q = ClosestOnSegment(t, ToP(points_[static_cast<size_t>(sg.a)]), ToP(points_[static_cast<size_t>(sg.b)]));
            double d = Dist(q, t);
            if (d < bestD) {
                bestD = d;
                // The point and its segment have to change together, since the second search links
                // the goal through the ends of segG.
                pg = q;
                segG = static_cast<int>(i);
            }
        }
        if (!search(segG, pg, route, nullptr)) route = {ps};
    }
    return Tidy(ToP(from), route);
}

void WalkableArea::ReadSection(engine::World&, engine::Scene& scene, const engine::Json& value,
                               engine::FieldContext& ctx) {
    WalkableArea& area = scene.Data<WalkableArea>();
    // The old area goes before anything is read, so a null section or an empty record leaves the
    // scene without limits.
    area.Clear();
    if (value.is_null()) return;
    if (!value.is_object()) ctx.Fail("expected a record with \"polygon\" (and \"holes\") or \"nodes\" (and \"edges\")");
    auto readRing = [&ctx](const engine::Json& j) {
        std::vector<Vec2> ring;
        engine::ReadField(ring, j, ctx);
        if (ring.size() < 3) ctx.Fail("a polygon needs at least 3 points, got " + std::to_string(ring.size()));
        return ring;
    };
    for (auto it = value.begin(); it != value.end(); ++it)
        if (it.key() != "polygon" && it.key() != "holes" && it.key() != "nodes" && it.key() != "edges")
            ctx.Fail("unknown key \"" + it.key() + "\" (polygon, holes, nodes, edges)");
    // Either key selects the branch, so "holes" or "edges" alone is reported there instead of
    // being passed over.
    const bool poly = value.contains("polygon") || value.contains("holes");
    const bool graph = value.contains("nodes") || value.contains("edges");
    if (poly && graph) ctx.Fail("either a polygon or a node graph, not both");
    if (poly) {
        if (!value.contains("polygon")) ctx.Fail("\"holes\" without a \"polygon\"");
        ctx.field = "polygon";
        std::vector<Vec2> outline = readRing(value["polygon"]);
        std::vector<std::vector<Vec2>> holes;
        if (value.contains("holes")) {
            ctx.field = "holes";
            const auto& hj = value["holes"];
            if (!hj.is_array()) ctx.Fail("expected a list of polygons, got " + engine::JsonKind(hj));
            for (size_t i = 0; i < hj.size(); ++i) {
                ctx.field = "holes[" + std::to_string(i) + "]";
                holes.push_back(readRing(hj[i]));
            }
        }
        ctx.field.clear();
        area.SetPolygon(std::move(outline), std::move(holes));
    } else if (graph) {
        if (!value.contains("nodes")) ctx.Fail("\"edges\" without \"nodes\"");
        ctx.field = "nodes";
        std::vector<Vec2> nodes;
        engine::ReadField(nodes, value["nodes"], ctx);
        // SetGraph would take an empty list as no limits at all, so it is refused here. The edge
        // checks below are likewise stricter than SetGraph, which drops bad edges without a word.
        if (nodes.empty()) ctx.Fail("a node graph needs at least one node");
        std::vector<std::pair<int, int>> edges;
        if (value.contains("edges")) {
            ctx.field = "edges";
            const auto& ej = value["edges"];
            if (!ej.is_array()) ctx.Fail("expected a list of [from, to] node numbers, got " + engine::JsonKind(ej));
            const int count = static_cast<int>(nodes.size());
            for (size_t i = 0; i < ej.size(); ++i) {
                ctx.field = "edges[" + std::to_string(i) + "]";
                const auto& e = ej[i];
                if (!e.is_array() || e.size() != 2 || !e[0].is_number_integer() || !e[1].is_number_integer())
                    ctx.Fail("expected [from, to] node numbers, got " + engine::JsonKind(e));
                int a = 0, b = 0;  // range-checked: a wrapped number would name another node
                engine::ReadField(a, e[0], ctx);
                engine::ReadField(b, e[1], ctx);
                if (a < 0 || a >= count || b < 0 || b >= count)
                    ctx.Fail("node number out of range 0.." + std::to_string(count - 1));
                if (a == b) ctx.Fail("an edge joins two different nodes");
                edges.emplace_back(a, b);
            }
        }
        ctx.field.clear();
        area.SetGraph(std::move(nodes), std::move(edges));
    }
}

}  // namespace adventure
