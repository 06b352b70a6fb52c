/*
 * Asks walkable areas for paths, containment and nearest points, and compares the answers with
 * values worked out by hand. The areas are polygons with or without holes, graphs of nodes and
 * edges, or nothing at all. A second group of tests feeds areas in as a section of scene content
 * and checks both the area that comes out and the errors for malformed sections.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/Register.h"
#include "adventure/player/WalkableArea.h"
#include "engine/core/World.h"

using adventure::WalkableArea;
using engine::Vec2;

namespace {

using Path = std::vector<Vec2>;

// Used for the failure message, where a bare mismatch would not tell which way the path went.
std::string Show(const Path& p) {
    std::string s = "[";
    for (auto& v : p) s += "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
    return s + "]";
}

// The number of points must match exactly, so a needless extra corner fails even when it lies on
// the right line. Coordinates may differ by up to 1e-3.
bool Same(const Path& a, const Path& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].x - b[i].x) > 1e-3f || std::fabs(a[i].y - b[i].y) > 1e-3f) return false;
    return true;
}

// A U: the notch between x 3 and 7 above y 3 is not walkable.
WalkableArea UShape() {
    WalkableArea a;
    a.SetPolygon({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}});
    return a;
}

// A room with a pillar nearer its top wall, so going under it is shorter.
WalkableArea RoomWithPillar() {
    // From (2, 5) to (18, 5) the way under the pillar is 2 * 6.32 + 4 = 16.65 long, and the way
    // over its top at y 9 is 2 * 7.21 + 4 = 18.42.
    WalkableArea a;
    a.SetPolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {{{8, 3}, {12, 3}, {12, 9}, {8, 9}}});
    return a;
}

// The pillar in the middle: both ways round are equally long.
WalkableArea RoomWithMiddlePillar() {
    // With the pillar from y 2 to 8, a walk along y 5 passes 3 units from either side and is about
    // 17.42 long both ways, so only the tie rule decides.
    WalkableArea a;
    a.SetPolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {{{8, 2}, {12, 2}, {12, 8}, {8, 8}}});
    return a;
}

// Two corridors meeting at a right angle, and a separate ledge nobody can reach.
WalkableArea Corridors() {
    // No edge joins nodes 0 to 2 with nodes 3 and 4, which is what makes the ledge a separate
    // piece.
    WalkableArea a;
    a.SetGraph({{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 20}}, {{0, 1}, {1, 2}, {3, 4}});
    return a;
}

// An expected path leaves out the start and ends on the point really reached, which may differ
// from the target asked for. It is empty when there is nothing to walk.
struct PathCase {
    const char* what;
    WalkableArea (*area)();
    Vec2 from, to;
    Path expected;
};

// An area with neither polygon nor graph puts no limit on walking: the path is the target itself.
WalkableArea Empty() { return {}; }

}  // namespace

TEST(WalkablePath, FindsTheShortestWayAroundWhatIsNotWalkable) {
    // Points off the area are moved to the nearest place on it before the way is searched. In the
    // graph case from (2, 1) to (1, 10), the start drops to (2, 0), and the target is 10 from the
    // lower corridor but 9 from (10, 10), so the walk ends there. Inside the pillar, (9, 6) is 1
    // from the left side and 3 from the top and bottom, which gives (8, 6).
    const PathCase cases[] = {
        {"clear line of sight goes straight", UShape, {1, 1}, {9, 1}, {{9, 1}}},
        {"around the notch of a U", UShape, {1, 9}, {9, 9}, {{3, 3}, {7, 3}, {9, 9}}},
        {"no chord across the notch between its top corners", UShape, {3, 9}, {7, 9}, {{3, 3}, {7, 3}, {7, 9}}},
        {"along a border edge", UShape, {0, 0}, {0, 10}, {{0, 10}}},
        {"the shorter side of a pillar", RoomWithPillar, {2, 5}, {18, 5}, {{8, 3}, {12, 3}, {18, 5}}},
        {"equal ways: the one of the lower vertices, every time", RoomWithMiddlePillar, {2, 5}, {18, 5},
         {{8, 2}, {12, 2}, {18, 5}}},
        {"target outside: the nearest border point", RoomWithPillar, {5, 1}, {25, 5}, {{20, 5}}},
        {"target inside the pillar: its nearest border point", RoomWithPillar, {2, 5}, {9, 6}, {{8, 6}}},
        {"start outside first steps onto the area", UShape, {-2, 1}, {5, 1}, {{0, 1}, {5, 1}}},
        {"already there: nowhere to go", UShape, {5, 1}, {5, 1}, {}},
        {"graph: along the edges through the corner", Corridors, {2, 0}, {10, 7}, {{10, 0}, {10, 7}}},
        {"graph: start and target are put onto the nearest edge", Corridors, {2, 1}, {1, 10},
         {{2, 0}, {10, 0}, {10, 10}}},
        {"graph: a ledge in another piece gives the nearest point of this one", Corridors, {5, 0}, {25, 21},
         {{10, 0}, {10, 10}}},
        {"graph: same edge, straight", Corridors, {1, 0}, {8, 0}, {{8, 0}}},
        {"no area: straight to the point", Empty, {1, 1}, {40, -3}, {{40, -3}}},
    };
    for (const auto& c : cases) {
        WalkableArea area = c.area();
        Path got = area.FindPath(c.from, c.to);
        EXPECT_TRUE(Same(got, c.expected)) << c.what << ": got " << Show(got) << ", expected " << Show(c.expected);
        // The same question gives the same answer, to the bit.
        Path again = area.FindPath(c.from, c.to);
        // This one is an ASSERT because the loop below indexes both paths with the same counter.
        ASSERT_EQ(again.size(), got.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(again[i], got[i]) << c.what;
    }
}

TEST(WalkablePath, ContainsAndNearestPointTreatTheBorderAsWalkable) {
    WalkableArea a = RoomWithPillar();
    // The nearest point is the closest over all sides: (11.7, 8.6) is 0.3 from the pillar's right
    // side and 0.4 from its top, so it goes to x 12. The last point is 0.00005 beyond the border,
    // still counts as inside and is therefore not moved.
    struct {
        Vec2 p;
        bool inside;
        Vec2 nearest;
    } cases[] = {
        {{5, 5}, true, {5, 5}},     {{0, 5}, true, {0, 5}},        {{8, 5}, true, {8, 5}},
        {{9, 5}, false, {8, 5}},    {{-3, -4}, false, {0, 0}},     {{11.7f, 8.6f}, false, {12, 8.6f}},
        {{20.00005f, 5}, true, {20.00005f, 5}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(a.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
        Vec2 n = a.NearestPoint(c.p);
        EXPECT_NEAR(n.x, c.nearest.x, 1e-4) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(n.y, c.nearest.y, 1e-4) << c.p.x << "," << c.p.y;
        // A point put on the border has to count as walkable itself, even after rounding.
        EXPECT_TRUE(a.Contains(n));
    }
}

namespace {
// The section is pasted in as raw text, so it must be valid JSON. Wrong contents then get past the
// parser and are left for the scene definition to reject.
engine::SceneDef SceneWith(const std::string& area) {
    return {"Room", 0, "Room.json",
            engine::Json::parse(R"({"name":"Room","buildIndex":0,"objects":[],"walkableArea":)" + area + "}")};
}
}  // namespace

TEST(WalkableAreaContent, SceneSectionMakesTheAreaOfItsScene) {
    engine::World w;
    adventure::RegisterAdventure(w);
    w.AddSceneDef(SceneWith(R"({"polygon":[[0,0],[10,0],[10,10],[7,10],[7,3],[3,3],[3,10],[0,10]]})"));
    w.LoadScene("Room");
    w.Step();
    const WalkableArea* area = WalkableArea::Of(w.ActiveScene());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetKind(), WalkableArea::Kind::Polygon);
    EXPECT_TRUE(Same(area->FindPath({1, 9}, {9, 9}), {{3, 3}, {7, 3}, {9, 9}}));
}

TEST(WalkableAreaContent, BadSectionsAreLoadErrorsThatSayWhere) {
    // Each row is well-formed JSON that breaks one rule. With two nodes the valid indices are 0
    // and 1, so the edge [0, 2] is out of range.
    const struct {
        const char* json;
        const char* says;
    } cases[] = {
        {R"({"polygon":[[0,0],[1,0]]})", "at least 3 points"},
        {R"({"polygon":[[0,0],[1,0],[1,1]],"nodes":[[0,0]]})", "not both"},
        {R"({"holes":[[[0,0],[1,0],[1,1]]]})", "without a \"polygon\""},
        {R"({"nodes":[[0,0],[1,1]],"edges":[[0,2]]})", "out of range"},
        {R"({"nodes":[[0,0],[1,1]],"edges":[[1,1]]})", "two different nodes"},
        {R"({"nodes":[[0,0],"x"]})", "[x, y]"},
        {R"({"area":[]})", "unknown key \"area\""},
        {R"([[0,0],[1,0],[1,1]])", "expected a record"},
    };
    for (auto& c : cases) {
        engine::World w;
        adventure::RegisterAdventure(w);
        try {
            w.AddSceneDef(SceneWith(c.json));
            // Reached only when nothing was thrown. The error is expected from adding the
            // definition; no scene is loaded here.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const engine::ContentError& e) {
            std::string msg = e.what();
            // The message must name the file and the section as well as the reason, so that an
            // author can find the spot.
            EXPECT_NE(msg.find("Room.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find("walkableArea"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
        }
    }
}
