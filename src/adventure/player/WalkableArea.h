#pragma once
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Scene;
class World;
}  // namespace engine

namespace adventure {

// Where the player may walk in one scene: the scene section "walkableArea".
// Either a polygon (an outline, possibly with holes) or a graph of nodes joined
// by straight edges; with neither, the player walks straight to any point.
// Paths are found with A* (over the polygon's vertices that see each other, or
// over the graph), so the same request always gives the same path.
class WalkableArea {
public:
    enum class Kind { None, Polygon, Graph };

    // The area of a scene, or null when the scene has none.
    static const WalkableArea* Of(const engine::Scene* scene);
    // Reads the scene section; content errors name the file and the section.
    static void ReadSection(engine::World& world, engine::Scene& scene, const engine::Json& value,
                            engine::FieldContext& ctx);

    void Clear();
    void SetPolygon(std::vector<engine::Vec2> outline, std::vector<std::vector<engine::Vec2>> holes = {});
    // Edges are pairs of node indices; a node without edges is a place of its own.
    void SetGraph(std::vector<engine::Vec2> nodes, std::vector<std::pair<int, int>> edges);

    Kind GetKind() const { return kind_; }
    bool IsEmpty() const { return kind_ == Kind::None; }

    // Inside or on the border (polygon), on an edge or a node (graph); always
    // true for an empty area.
    bool Contains(engine::Vec2 p) const;
    // The walkable point closest to p (p itself when it is walkable).
    engine::Vec2 NearestPoint(engine::Vec2 p) const;
    // The way points from `from` to `to`, `from` itself left out. A target
    // outside the area, or in a part that cannot be reached, is replaced by the
    // nearest point that can. A start outside the area first steps onto it.
    // Empty when there is nowhere to go.
    std::vector<engine::Vec2> FindPath(engine::Vec2 from, engine::Vec2 to) const;

    // Tolerance in world units for "on the border" and "already there".
    static constexpr double Epsilon = 1e-4;

private:
    struct Seg {
        int a, b;  // vertex indices; a == b for a lone graph node
    };

    std::vector<engine::Vec2> PolygonPath(engine::Vec2 from, engine::Vec2 to) const;
    std::vector<engine::Vec2> GraphPath(engine::Vec2 from, engine::Vec2 to) const;
    bool SegmentInside(engine::Vec2 a, engine::Vec2 b) const;
    void BuildVisibility() const;

    Kind kind_ = Kind::None;
    std::vector<engine::Vec2> points_;  // polygon: every ring's vertices in order; graph: the nodes
    std::vector<Seg> segs_;             // polygon: ring edges; graph: edges and lone nodes
    std::vector<std::pair<size_t, size_t>> rings_;  // polygon: [first, end) of each ring, outline first
    // Which vertices see each other, worked out once per area.
    mutable std::vector<std::vector<int>> seen_;
    mutable bool seenBuilt_ = false;
};

}  // namespace adventure
