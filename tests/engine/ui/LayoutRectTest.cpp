#include "engine/ui/LayoutRect.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "UiTestKit.h"
#include "engine/ui/UiQueries.h"

using namespace engine;
using uitest::ExpectRect;

namespace {

struct RectCase {
    const char* name;
    Vec2 parentSize;  // the parent is centred on the canvas, pivot in its middle
    float parentScale;
    Vec2 anchorMin, anchorMax, pivot, anchorOffset, sizeOffset;
    Vec2 scale;
    Rect expected;  // screen pixels
};

const RectCase kRectCases[] = {
    {"centred", {1920, 1080}, 1, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {1, 1}, {860, 490, 200, 100}},
    {"bottom-left corner", {1920, 1080}, 1, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, {10, 20, 100, 50}},
    {"top-right corner", {1920, 1080}, 1, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, {1810, 1020, 100, 50}},
    {"stretched with margins", {1920, 1080}, 1, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}, {1, 1},
     {20, 10, 1880, 1060}},
    {"stretched across a smaller parent", {400, 200}, 1, {0, .5f}, {1, .5f}, {0, .5f}, {0, 0}, {0, 50}, {1, 1},
     {760, 515, 400, 50}},
    {"off-centre pivot with an offset", {1920, 1080}, 1, {.5f, .5f}, {.5f, .5f}, {.25f, 1}, {100, 0}, {200, 100},
     {1, 1}, {1010, 440, 200, 100}},
    {"own scale grows around the pivot", {1920, 1080}, 1, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100},
     {2, 2}, {860, 440, 200, 200}},
    {"scaled parent shrinks its children", {400, 200}, .5f, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}, {1, 1},
     {1010, 540, 50, 50}},
    {"negative scale mirrors around the pivot", {1920, 1080}, 1, {0, 0}, {0, 0}, {0, 0}, {100, 0}, {50, 50}, {-1, 1},
     {50, 0, 50, 50}},
};

class RectMaths : public uitest::UiWorld, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectMaths, ScreenRectFollowsAnchorsPivotAndScales) {
    const RectCase& c = GetParam();
    Object& parent = w.CreateObject("parent", canvasObj);
    auto& prt = parent.Attach<LayoutRect>();
    prt.SetSizeOffset(c.parentSize);
    parent.transform.SetScale({c.parentScale, c.parentScale, 1});
    Object& child = w.CreateObject("child", &parent);
    auto& rt = child.Attach<LayoutRect>();
    rt.SetAnchorMin(c.anchorMin);
    rt.SetAnchorMax(c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeOffset(c.sizeOffset);
    rt.SetAnchorOffset(c.anchorOffset);
    child.transform.SetScale({c.scale.x, c.scale.y, 1});
    ExpectRect(rt.GetScreenRect(), c.expected);
    // The tap point of the runner is the middle of that rectangle.
    Vec2 centre = ScreenCenterOf(child);
    EXPECT_FLOAT_EQ(centre.x, c.expected.x + c.expected.width / 2);
    EXPECT_FLOAT_EQ(centre.y, c.expected.y + c.expected.height / 2);
}

INSTANTIATE_TEST_SUITE_P(UiRect, RectMaths, ::testing::ValuesIn(kRectCases), [](const auto& info) {
    std::string n = info.param.name;
    for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

struct ScaleCase {
    int width, height;
    CanvasScaling mode;
    float match;
    float expected;
};

TEST(UiCanvas, ScaleFactorMatchesWidthHeightOrBetween) {
    const ScaleCase cases[] = {
        {1920, 1080, CanvasScaling::FollowScreen, .5f, 1},
        {3840, 2160, CanvasScaling::FollowScreen, .3f, 2},
        {1920, 1200, CanvasScaling::FollowScreen, 0, 1},
        {1920, 1200, CanvasScaling::FollowScreen, 1, 1200.f / 1080.f},
        {1920, 1200, CanvasScaling::FollowScreen, .5f, std::sqrt(1200.f / 1080.f)},
        {3840, 540, CanvasScaling::FollowScreen, .5f, 1},  // twice as wide, half as high
        {1280, 720, CanvasScaling::FixedPixels, .5f, 1.5f},
    };
    for (const auto& c : cases) {
        WorldSettings s;
        s.screen.width = c.width;
        s.screen.height = c.height;
        World w(s);
        auto& cv = w.CreateObject("Canvas").Attach<Canvas>();
        cv.SetScaleMode(c.mode);
        cv.SetWidthHeightBlend(c.match);
        cv.SetConstantScaleFactor(1.5f);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
        EXPECT_NEAR(cv.GetScaleFactor(), c.expected, 1e-5);
        // The canvas covers the screen exactly whatever the factor.
        auto screen = LayoutRect::ScreenRectOf(cv.GetObject());
        ASSERT_TRUE(screen);
        ExpectRect(*screen, {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)});
    }
}

TEST(UiCanvas, ElementsScaleWithTheCanvas) {
    WorldSettings s;
    s.screen = {3840, 2160, {0, 0, 3840, 2160}};
    World w(s);
    Object& cv = w.CreateObject("Canvas");
    cv.Attach<Canvas>();
    Object& e = w.CreateObject("e", &cv);
    auto& rt = e.Attach<LayoutRect>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchorOffset({10, 10});
    ExpectRect(rt.GetScreenRect(), {20, 20, 200, 200});
    auto back = LayoutRect::ScreenToLocal(e, {220, 220});
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->x, 100);
    EXPECT_FLOAT_EQ(back->y, 100);
}

using UiRectSync = uitest::UiWorld;

TEST_F(UiRectSync, LocalPositionWrittenByCodeBecomesTheAnchorOffset) {
    Object& o = w.CreateObject("o", canvasObj);
    auto& rt = o.Attach<LayoutRect>();
    EXPECT_EQ(o.transform.Position().x, 0);
    rt.SetAnchorOffset({40, 0});
    EXPECT_EQ(o.transform.Position().x, 40);
    o.transform.SetPosition({300, o.transform.Position().y, o.transform.Position().z});
    EXPECT_EQ(rt.GetAnchorOffset().x, 300);
    EXPECT_FLOAT_EQ(rt.GetScreenRect().x, 960 + 300 - 50);
}

TEST_F(UiRectSync, ChildrenFollowAParentThatResizes) {
    // A card that widens from its left edge, with a badge pinned to its top
    // right corner and a highlight that fills it.
    Object& card = w.CreateObject("card", canvasObj);
    auto& crt = card.Attach<LayoutRect>();
    crt.SetPivot({0, .5f});
    crt.SetSizeOffset({366, 365});
    Object& badge = w.CreateObject("badge", &card);
    auto& brt = badge.Attach<LayoutRect>();
    brt.SetAnchorMin({1, 1});
    brt.SetAnchorMax({1, 1});
    brt.SetPivot({1, 1});
    brt.SetSizeOffset({50, 50});
    brt.SetAnchorOffset({-10, -10});
    Object& fill = w.CreateObject("fill", &card);
    auto& frt = fill.Attach<LayoutRect>();
    frt.SetAnchorMin({0, 0});
    frt.SetAnchorMax({1, 1});
    frt.SetSizeOffset({0, 0});
    EXPECT_FLOAT_EQ(badge.transform.Position().x, 356);

    crt.SetSizeOffset({1000, 365});
    // Read straight from the transform: no query has run on the badge since.
    EXPECT_FLOAT_EQ(badge.transform.Position().x, 990);
    EXPECT_FLOAT_EQ(fill.transform.Position().x, 500);
    EXPECT_EQ(brt.GetAnchorOffset(), (Vec2{-10, -10}));
    EXPECT_FLOAT_EQ(frt.GetSize().x, 1000);
    EXPECT_FLOAT_EQ(brt.GetScreenRect().x, 960 + 1000 - 10 - 50);
}

// A resize is carried down as far as it reaches: through a frame that fills
// the card into what fills that frame and what is pinned to its edge, three
// levels down, while what hangs on a part that did not change stays put (and
// a part moved by code just before keeps the place code gave it).
TEST_F(UiRectSync, AResizeReachesEveryLevelThatDependsOnIt) {
    auto rect = [&](const char* name, Object& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 offset,
                    Vec2 size) -> Object& {
        Object& o = w.CreateObject(name, &parent);
        auto& rt = o.Attach<LayoutRect>();
        rt.SetAnchorMin(anchorMin);
        rt.SetAnchorMax(anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeOffset(size);
        rt.SetAnchorOffset(offset);
        return o;
    };
    Object& card = rect("card", *canvasObj, {.5f, .5f}, {.5f, .5f}, {0, .5f}, {0, 0}, {366, 365});
    Object& frame = rect("frame", card, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    Object& inner = rect("inner", frame, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20});
    Object& edge = rect("edge", inner, {1, .5f}, {1, .5f}, {1, .5f}, {-5, 0}, {10, 10});
    Object& pin = rect("pin", frame, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40});
    Object& dot = rect("dot", pin, {0, 0}, {0, 0}, {0, 0}, {3, 4}, {5, 5});
    Object& badge = rect("badge", card, {0, 1}, {0, 1}, {.5f, .5f}, {40, -40}, {90, 90});
    Object& mark = rect("mark", badge, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    Object& moved = rect("moved", frame, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {30, 30});
    Object& other = rect("other", *canvasObj, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, -300}, {100, 100});
    w.Step();
    moved.transform.SetPosition({50, 60, 0});

    card.Find<LayoutRect>()->SetSizeOffset({1000, 365});

    const struct {
        Object* o;
        Vec2 local;  // read straight from the transform: no query has run since
        float width;
    } cases[] = {
        {&frame, {500, 0}, 1000}, {&inner, {0, 0}, 980},  {&edge, {485, 0}, 10},  {&pin, {500, 182.5f}, 40},
        {&dot, {-37, -36}, 5},    {&badge, {40, 142.5f}, 90}, {&mark, {0, 0}, 90}, {&moved, {50, 60}, 30},
        {&other, {0, -300}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.o->Name());
        EXPECT_FLOAT_EQ(c.o->transform.Position().x, c.local.x);
        EXPECT_FLOAT_EQ(c.o->transform.Position().y, c.local.y);
        EXPECT_FLOAT_EQ(c.o->Find<LayoutRect>()->GetSize().x, c.width);
    }
    ExpectRect(edge.Find<LayoutRect>()->GetScreenRect(), {960 + 1000 - 10 - 10 - 5, 535, 10, 10});
    ExpectRect(dot.Find<LayoutRect>()->GetScreenRect(), {960 + 1000 - 40 + 3, 540 + 182.5f - 40 + 4, 5, 5});
    EXPECT_FLOAT_EQ(moved.Find<LayoutRect>()->GetAnchorOffset().x, 50 - 500);
}

TEST_F(UiRectSync, LoweringThePivotRaisesTheElement) {
    // Credits hanging below their anchor at the bottom of the screen climb as
    // the pivot goes from the top edge to the bottom edge.
    Object& credits = w.CreateObject("credits", canvasObj);
    auto& rt = credits.Attach<LayoutRect>();
    rt.SetAnchorMin({.5f, 0});
    rt.SetAnchorMax({.5f, 0});
    rt.SetPivot({.5f, 1});
    rt.SetSizeOffset({100, 2000});
    EXPECT_FLOAT_EQ(rt.GetScreenRect().y, -2000);
    rt.SetPivot({.5f, .5f});
    EXPECT_FLOAT_EQ(rt.GetScreenRect().y, -1000);
    rt.SetPivot({.5f, 0});
    EXPECT_FLOAT_EQ(rt.GetScreenRect().y, 0);
}

// An element that fills a frame but for a margin of 10 on each side: what it
// hangs on changes after its rectangle was read, and the rectangle, its place
// on the screen and its local position follow at once, without a frame.
struct HangCase {
    const char* name;
    std::function<void(uitest::UiScene&, Object& frame, Object& element, Object& big)> change;
    Vec2 size;  // the element's, after the change
    Rect screen;
};

TEST(UiRectDependencies, ARectangleFollowsWhatItHangsOnAtOnce) {
    const HangCase cases[] = {
        {"nothing changed", [](auto&, Object&, Object&, Object&) {}, {380, 180}, {770, 450, 380, 180}},
        {"the frame resized",
         [](auto&, Object& f, Object&, Object&) { f.Find<LayoutRect>()->SetSizeOffset({600, 400}); },
         {580, 380},
         {670, 350, 580, 380}},
        {"a new parent", [](auto&, Object&, Object& e, Object& big) { e.SetParent(&big); },
         {980, 780},
         {470, 150, 980, 780}},
        {"the frame's rectangle taken away",
         [](auto& u, Object& f, Object&, Object&) { u.w.Destroy(*f.Find<LayoutRect>()); },
         {-20, -20},
         {950, 530, 20, 20}},
        {"a larger screen",
         [](auto& u, Object&, Object&, Object&) {
             u.canvas->SetScaleMode(CanvasScaling::FixedPixels);
             u.w.GetScreen().width = 3840;
             u.w.GetScreen().height = 2160;
         },
         {380, 180},
         {1730, 990, 380, 180}},
        {"the canvas scaled",
         [](auto& u, Object&, Object&, Object&) {
             u.canvas->SetScaleMode(CanvasScaling::FixedPixels);
             u.canvas->SetConstantScaleFactor(2);
         },
         {380, 180},
         {580, 360, 760, 360}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::UiScene u;
        Object& frame = u.w.CreateObject("frame", u.canvasObj);
        frame.Attach<LayoutRect>().SetSizeOffset({400, 200});
        Object& element = u.w.CreateObject("element", &frame);
        auto& rt = element.Attach<LayoutRect>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeOffset({-20, -20});
        Object& big = u.w.CreateObject("big", u.canvasObj);
        big.Attach<LayoutRect>().SetSizeOffset({1000, 800});
        ExpectRect(rt.GetScreenRect(), {770, 450, 380, 180});
        c.change(u, frame, element, big);
        EXPECT_FLOAT_EQ(rt.GetSize().x, c.size.x);
        EXPECT_FLOAT_EQ(rt.GetSize().y, c.size.y);
        ExpectRect(rt.GetScreenRect(), c.screen);
        // Its pivot stays in the middle of what it fills.
        EXPECT_FLOAT_EQ(element.transform.Position().x, 0);
        EXPECT_FLOAT_EQ(element.transform.Position().y, 0);
    }
}

// A screen rectangle read, one change, read again: the second reading follows
// the change (checked against the corners mapped one by one), also when the
// rectangle hangs on an object without one, whose moves and whose canvas's
// new factor mark no rectangle.
TEST(UiRectDependencies, AScreenRectangleReadAgainFollowsEveryChange) {
    const struct {
        const char* name;
        std::function<void(uitest::UiScene&, Object& plain, Object& element)> change;
    } cases[] = {
        {"the plain parent moved", [](auto&, Object& p, Object&) { p.transform.SetPosition({50, -30, 0}); }},
        {"the plain parent scaled", [](auto&, Object& p, Object&) { p.transform.SetScale({2, .5f, 1}); }},
        {"the element moved by code",
         [](auto&, Object&, Object& e) {
             const Vec3 at = e.transform.Position();
             e.transform.SetPosition({at.x + 40, at.y, at.z});
         }},
        {"the element resized", [](auto&, Object&, Object& e) { e.Find<LayoutRect>()->SetSizeOffset({50, 60}); }},
        {"the canvas's reference size", [](auto& u, Object&, Object&) { u.canvas->SetDesignSize({960, 540}); }},
        {"the canvas's fixed factor",
         [](auto& u, Object&, Object&) {
             u.canvas->SetScaleMode(CanvasScaling::FixedPixels);
             u.canvas->SetConstantScaleFactor(3);
         }},
        {"a larger screen",
         [](auto& u, Object&, Object&) {
             u.w.GetScreen().width = 3840;
             u.w.GetScreen().height = 2160;
         }},
        {"a rectangle put on the plain parent", [](auto&, Object& p, Object&) { p.Attach<LayoutRect>(); }},
    };
    for (bool frameFirst : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (frameFirst ? ", after a frame" : ""));
            uitest::UiScene u;
            Object& plain = u.w.CreateObject("plain", u.canvasObj);
            Object& element = u.w.CreateObject("element", &plain);
            auto& rt = u.Box(element, {100, 100}, {200, 100});
            if (frameFirst) u.w.Step();
            const Rect before = rt.GetScreenRect();
            ExpectRect(before, {1060, 640, 200, 100});
            ExpectRect(rt.GetScreenRect(), before);
            c.change(u, plain, element);
            const Rect after = rt.GetScreenRect();
            const Rect own = rt.GetRect();
            const Vec2 lo = LayoutRect::LocalToScreen(element, {own.x, own.y});
            const Vec2 hi = LayoutRect::LocalToScreen(element, {own.x + own.width, own.y + own.height});
            ExpectRect(after, {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x),
                               std::abs(hi.y - lo.y)});
            EXPECT_FALSE(after.x == before.x && after.y == before.y && after.width == before.width &&
                         after.height == before.height)
                << "the change moves the rectangle";
        }
}

// A 400x200 panel under `parent` with a badge pinned to its right edge, 20
// inside it: a resize of the panel carries the badge along.
struct PinnedBadge {
    Object& panel;
    LayoutRect& prt;
    Object& badge;
    LayoutRect& brt;
};
PinnedBadge MakePinnedBadge(World& w, Object* parent) {
    Object& panel = w.CreateObject("panel", parent);
    auto& prt = panel.Attach<LayoutRect>();
    prt.SetSizeOffset({400, 200});
    Object& badge = w.CreateObject("badge", &panel);
    auto& brt = badge.Attach<LayoutRect>();
    brt.SetAnchorMin({1, .5f});
    brt.SetAnchorMax({1, .5f});
    brt.SetAnchorOffset({-20, 0});
    return {panel, prt, badge, brt};
}

// A local position written by code becomes the anchored position at the end
// of the frame (or at the next reading of the layout, whichever is first), so
// the frame boundary decides whether a later resize of the parent carries the
// element along. The same for an element on an inactive object.
TEST(UiRectDependencies, CodeMovesAreTakenAtTheEndOfTheFrame) {
    const struct {
        bool frameBetween;
        bool active;
        float xAfterResize;
    } cases[] = {{true, true, 310}, {true, false, 310}, {false, true, 200}, {false, false, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frameBetween ? "a frame between" : "in the same frame") +
                     (c.active ? "" : ", inactive"));
        uitest::UiScene u;
        auto [panel, prt, badge, brt] = MakePinnedBadge(u.w, u.canvasObj);
        u.w.Step();
        EXPECT_FLOAT_EQ(badge.transform.Position().x, 180);
        badge.SetLive(c.active);
        badge.transform.SetPosition({200, badge.transform.Position().y, badge.transform.Position().z});
        if (c.frameBetween) u.w.Step();
        prt.SetSizeOffset({620, 200});  // the right edge moves 110 out
        EXPECT_FLOAT_EQ(badge.transform.Position().x, c.xAfterResize);
        EXPECT_FLOAT_EQ(brt.GetAnchorOffset().x, c.xAfterResize - 310);
    }
}

// Placed somewhere new by its own setter and then put back by code where it
// was placed the frame before: a move all the same, taken at the frame's end.
TEST(UiRectDependencies, AMoveBackToAnEarlierPlaceIsStillAMove) {
    uitest::UiScene u;
    auto [panel, prt, badge, brt] = MakePinnedBadge(u.w, u.canvasObj);
    u.w.Step();
    brt.SetAnchorOffset({0, 0});
    EXPECT_FLOAT_EQ(badge.transform.Position().x, 200);
    badge.transform.SetPosition({180, badge.transform.Position().y, badge.transform.Position().z});
    u.w.Step();
    prt.SetSizeOffset({620, 200});
    EXPECT_FLOAT_EQ(badge.transform.Position().x, 290);
    EXPECT_FLOAT_EQ(brt.GetAnchorOffset().x, -20);
}

}  // namespace

// Each canvas notices only the changes of what it lists: a move by code is
// taken at the end of the frame (so a later resize of the parent carries the
// element along) whichever canvas holds it, while another canvas is settled,
// after it changed canvas, with a canvas nested in another, and after more
// changes in one frame than its canvas keeps track of one by one.
TEST(UiRectDependencies, EveryCanvasTakesTheMovesOfItsOwnElements) {
    enum class Setup { OtherCanvas, MovedToTheOther, Nested, ManyMoves };
    for (Setup setup : {Setup::OtherCanvas, Setup::MovedToTheOther, Setup::Nested, Setup::ManyMoves}) {
        SCOPED_TRACE(static_cast<int>(setup));
        uitest::UiScene u;
        Object& otherObj = u.w.CreateObject("other", setup == Setup::Nested ? u.canvasObj : nullptr);
        otherObj.Attach<Canvas>();
        u.BoxObject("still", nullptr, {10, 10}, {50, 50});
        auto [panel, prt, badge, brt] =
            MakePinnedBadge(u.w, setup == Setup::MovedToTheOther ? u.canvasObj : &otherObj);
        for (int i = 0; i < 3; ++i) u.w.Step();
        if (setup == Setup::MovedToTheOther) {
            panel.SetParent(&otherObj);
            for (int i = 0; i < 2; ++i) u.w.Step();
        }
        ASSERT_FLOAT_EQ(badge.transform.Position().x, 180);
        for (int i = setup == Setup::ManyMoves ? 20 : 0; i >= 0; --i)
            badge.transform.SetPosition({200.f + static_cast<float>(i), badge.transform.Position().y,
                                         badge.transform.Position().z});
        u.w.Step();
        prt.SetSizeOffset({620, 200});  // the right edge moves 110 out
        EXPECT_FLOAT_EQ(badge.transform.Position().x, 310);
    }
}
