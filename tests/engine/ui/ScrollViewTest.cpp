#include "engine/ui/ScrollView.h"

#include "UiTestKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClipMask.h"

using namespace engine;

namespace {

// A strip 3000 wide behind a viewport 1000 wide: 2000 of it is hidden.
struct ScrollScene : uitest::UiScene {
    ScrollView* scroll = nullptr;
    LayoutRect* content = nullptr;
    Object* item = nullptr;
    ScrollScene() {
        Object& view = ImageBox("scroll", nullptr, {460, 357}, {1000, 365}).GetObject();
        view.Attach<ClipMask>();
        content = BoxObject("content", &view, {0, 0}, {3000, 365}).Find<LayoutRect>();
        item = &ImageBox("item", &content->GetObject(), {400, 50}, {300, 200}).GetObject();
        scroll = &view.Attach<ScrollView>();
        scroll->SetContent(content);
        scroll->SetVertical(false);
    }
    float X() { return content->GetAnchorOffset().x; }
};

struct ScrollViewPosition : ::testing::Test, ScrollScene {};

TEST_F(ScrollViewPosition, NormalizedPositionMapsTheHiddenLength) {
    EXPECT_EQ(scroll->GetHorizontalNormalizedPosition(), 0);
    content->SetAnchorOffset({-2000, 0});
    EXPECT_EQ(scroll->GetHorizontalNormalizedPosition(), 1);
    scroll->SetHorizontalNormalizedPosition(.5f);
    EXPECT_EQ(X(), -1000);
    // Past the end, as a closing strip slides away; code moves it even with
    // horizontal scrolling switched off.
    scroll->SetHorizontal(false);
    scroll->SetHorizontalNormalizedPosition(1.8f);
    EXPECT_FLOAT_EQ(X(), -3600);
    EXPECT_FLOAT_EQ(scroll->GetHorizontalNormalizedPosition(), 1.8f);
    // The vertical axis hides nothing: it reads 0 and setting it moves nothing.
    scroll->SetVerticalNormalizedPosition(.7f);
    EXPECT_EQ(scroll->GetVerticalNormalizedPosition(), 0);
    EXPECT_EQ(content->GetAnchorOffset().y, 0);
}

TEST_F(ScrollViewPosition, ContentSmallerThanTheViewReadsOnlyItsEnds) {
    content->SetSizeOffset({600, 365});
    EXPECT_EQ(scroll->GetHorizontalNormalizedPosition(), 0);
    content->SetAnchorOffset({-50, 0});
    EXPECT_EQ(scroll->GetHorizontalNormalizedPosition(), 1);
    // Clamped, it is held inside the view by its pivot's edge.
    scroll->SetScrollLimit(ScrollLimit::Clamped);
    w.Step();
    EXPECT_EQ(X(), 0);
}

TEST_F(ScrollViewPosition, ScrollLimitDecidesWhatHappensPastTheEnd) {
    struct Case {
        ScrollLimit type;
        float afterOneFrameMin, afterOneFrameMax, afterOneSecond;
    };
    const Case cases[] = {
        {ScrollLimit::Unrestricted, -3000, -3000, -3000},
        {ScrollLimit::Clamped, -2000, -2000, -2000},
        {ScrollLimit::Spring, -2999, -2001, -2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumNames<ScrollLimit>::values[static_cast<int>(c.type)].second);
        ScrollScene f;
        f.scroll->SetScrollLimit(c.type);
        f.scroll->SetHorizontalNormalizedPosition(1.5f);
        ASSERT_FLOAT_EQ(f.X(), -3000);
        f.w.Step();
        EXPECT_GE(f.X(), c.afterOneFrameMin);
        EXPECT_LE(f.X(), c.afterOneFrameMax);
        f.w.Run(1);
        EXPECT_NEAR(f.X(), c.afterOneSecond, .5f);
    }
}

struct ScrollViewDrag : ::testing::Test, ScrollScene {};

TEST_F(ScrollViewDrag, DragMovesTheContentAndCancelsTheClickBelow) {
    AddPointerRouter();
    int clicks = 0;
    item->Attach<Button>().clicked.Listen([&] { ++clicks; });
    scroll->SetScrollLimit(ScrollLimit::Clamped);
    scroll->SetInertia(false);
    content->SetAnchorOffset({-500, 0});
    Press({600, 500});  // on the item
    MoveTo({595, 500});  // under the drag threshold: still a click if released here
    MoveTo({500, 500});  // the drag begins here, without a jump
    EXPECT_EQ(X(), -500);
    MoveTo({400, 500});
    EXPECT_EQ(X(), -600);
    Release({400, 500});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(X(), -600);

    // A press without moving is a click on the item, but only on the part the
    // viewport shows.
    Click({450, 500});
    EXPECT_EQ(clicks, 0);
    Click({500, 500});
    EXPECT_EQ(clicks, 1);

    // Clamped, a drag stops at the end.
    Press({700, 500});
    MoveTo({720, 500});
    MoveTo({1620, 500});
    Release({1620, 500});
    EXPECT_EQ(X(), 0);
}

TEST_F(ScrollViewDrag, ElasticStretchesThenSpringsBackAndInertiaCoasts) {
    AddPointerRouter();
    Press({700, 500});
    MoveTo({720, 500});
    MoveTo({1020, 500});
    float stretched = X();
    EXPECT_GT(stretched, 0);
    EXPECT_LT(stretched, 300) << "pulled past the start, it gives less than the pointer";
    Release({1020, 500});
    w.Run(1);
    EXPECT_NEAR(X(), 0, .5f);

    // A quick drag leaves the content moving on after the release.
    content->SetAnchorOffset({-1000, 0});
    Press({900, 500});
    MoveTo({850, 500});
    MoveTo({800, 500});
    Release({800, 500});
    float released = X();
    w.Step();
    EXPECT_LT(X(), released);
    EXPECT_NE(scroll->GetVelocity().x, 0);
    w.Run(5);
    EXPECT_EQ(scroll->GetVelocity().x, 0) << "and comes to rest";

    // With the axis switched off a drag moves nothing.
    scroll->SetHorizontal(false);
    float before = X();
    Press({900, 500});
    MoveTo({850, 500});
    MoveTo({500, 500});
    Release({500, 500});
    EXPECT_EQ(X(), before);
}

struct ScrollViewWheel : ::testing::Test, ScrollScene {};

// The wheel moves the content while the pointer is over the view, 50 units a
// notch: up or right shows what lies before, a one-axis view takes the
// stronger turn, clamped content stops at its end.
TEST_F(ScrollViewWheel, TurnsMoveTheContentUnderThePointer) {
    struct Case {
        const char* name;
        bool horizontal, vertical;
        ScrollLimit limit;
        Vec2 pointer, turn, expected;
    };
    const Vec2 over{900, 500}, outside{100, 100};
    const Case cases[] = {
        {"down onwards", true, false, ScrollLimit::Spring, over, {0, -1}, {-1050, 0}},
        {"up back", true, false, ScrollLimit::Spring, over, {0, 2}, {-900, 0}},
        {"right onwards", true, false, ScrollLimit::Spring, over, {1, 0}, {-1050, 0}},
        {"the stronger turn", true, false, ScrollLimit::Spring, over, {-3, -1}, {-850, 0}},
        {"a vertical view", false, true, ScrollLimit::Unrestricted, over, {0, -1}, {-1000, 50}},
        {"a vertical view, right", false, true, ScrollLimit::Unrestricted, over, {2, 1}, {-1000, 100}},
        {"both axes", true, true, ScrollLimit::Unrestricted, over, {1, 1}, {-1050, -50}},
        {"clamped at the end", true, false, ScrollLimit::Clamped, over, {0, -30}, {-2000, 0}},
        {"not over the view", true, false, ScrollLimit::Spring, outside, {0, -1}, {-1000, 0}},
        {"no axis", false, false, ScrollLimit::Unrestricted, over, {0, -1}, {-1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollScene f;
        f.AddPointerRouter();
        f.scroll->SetHorizontal(c.horizontal);
        f.scroll->SetVertical(c.vertical);
        f.scroll->SetScrollLimit(c.limit);
        f.content->SetAnchorOffset({-1000, 0});
        f.MoveTo(c.pointer);
        f.w.GetInput().QueueScroll(c.turn);
        f.w.Step();
        EXPECT_EQ(f.content->GetAnchorOffset(), c.expected);
    }
}

TEST_F(ScrollViewWheel, ATurnOverAnItemReachesTheViewAndIsTraced) {
    AddPointerRouter();
    item->Attach<Button>();
    scroll->SetWheelSensitivity(100);
    content->SetAnchorOffset({-300, 0});
    MoveTo({600, 500});  // on the item, a child of the content
    w.GetInput().QueueScroll({0, -2});
    w.Step();
    EXPECT_EQ(X(), -500);
    EXPECT_EQ(w.GetTrace().Lines().back().text, "wheel scrolls scroll to 0.25,0");
    // Elastic content turned past its start springs back.
    w.GetInput().QueueScroll({0, 10});
    w.Step();
    EXPECT_GT(X(), 0);
    w.Run(1);
    EXPECT_NEAR(X(), 0, .5f);
}

}  // namespace
