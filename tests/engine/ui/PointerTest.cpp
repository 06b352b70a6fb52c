#include <functional>

#include "UiTestKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/PointerRelay.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"

using namespace engine;

namespace {

std::vector<std::string> Names(const std::vector<Object*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o->Name());
    return out;
}

using PointerHitTest = uitest::UiWorld;

TEST_F(PointerHitTest, TopmostFirstByCanvasOrderThenHierarchy) {
    Image& back = ImageBox("back", nullptr, {0, 0}, {1000, 1000});
    ImageBox("backChild", &back.GetObject(), {550, 550}, {100, 100});
    ImageBox("front", nullptr, {500, 500}, {1000, 1000});
    // A later sibling covers an earlier sibling's children.
    EXPECT_EQ(Names(ElementsAt(w, {600, 600})), (std::vector<std::string>{"front", "backChild", "back"}));
    EXPECT_EQ(Names(ElementsAt(w, {100, 100})), (std::vector<std::string>{"back"}));
    EXPECT_TRUE(ElementsAt(w, {1600, 100}).empty());

    // A canvas made later but sorted lower stays below; one sorted higher is on top.
    Object& low = w.CreateObject("LowCanvas");
    low.Attach<Canvas>().SetDrawOrder(-1);
    ImageBox("lowItem", &low, {0, 0}, {1920, 1080});
    Object& high = w.CreateObject("HighCanvas");
    high.Attach<Canvas>().SetDrawOrder(3);
    ImageBox("highItem", &high, {590, 590}, {20, 20});
    EXPECT_EQ(Names(ElementsAt(w, {600, 600})),
              (std::vector<std::string>{"highItem", "front", "backChild", "back", "lowItem"}));
}

struct HitRule {
    const char* name;
    std::function<void(uitest::UiScene&, Object& group, Image& probe)> arrange;
    bool hit;
};

TEST_F(PointerHitTest, WhatTakesPointerHits) {
    const HitRule rules[] = {
        {"a plain image", [](auto&, Object&, Image&) {}, true},
        {"text elements take hits too",
         [](auto&, Object&, Image& p) {
             p.SetTakesPointer(false);
             p.GetObject().Attach<Text>();
         },
         true},
        {"raycast target off", [](auto&, Object&, Image& p) { p.SetTakesPointer(false); }, false},
        {"image disabled", [](auto&, Object&, Image& p) { p.SetEnabled(false); }, false},
        {"object inactive", [](auto&, Object&, Image& p) { p.GetObject().SetLive(false); }, false},
        {"parent inactive", [](auto&, Object& g, Image&) { g.SetLive(false); }, false},
        {"fully faded still blocks",
         [](auto&, Object&, Image& p) {
             p.SetColor({1, 1, 1, 0});
             p.FadeAlphaTo(0, 0, true);
         },
         true},
        {"a group that stops hits", [](auto&, Object& g, Image&) { g.Attach<FadeGroup>().SetBlocksPointer(false); },
         false},
        {"a transparent group still blocks", [](auto&, Object& g, Image&) { g.Attach<FadeGroup>().SetAlpha(0); },
         true},
        {"a group below that ignores its parents",
         [](auto&, Object& g, Image& p) {
             g.Attach<FadeGroup>().SetBlocksPointer(false);
             p.GetObject().Attach<FadeGroup>().SetIgnoreParentGroups(true);
         },
         true},
        {"canvas switched off", [](auto& f, Object&, Image&) { f.canvas->SetEnabled(false); }, false},
        {"cut off by a mask",
         [](auto&, Object& g, Image&) {
             g.Attach<ClipMask>();
             g.Find<LayoutRect>()->SetSizeOffset({120, 120});
         },
         false},
        {"inside a mask", [](auto&, Object& g, Image&) { g.Attach<ClipMask>(); }, true},
        {"scaled to nothing", [](auto&, Object&, Image& p) { p.GetObject().transform.SetScale({0, 0, 1}); }, false},
        {"outside any canvas", [](auto&, Object& g, Image&) { g.SetParent(nullptr); }, false},
    };
    // Arranged before any test, and after one: what the hit test kept of the
    // hierarchy follows the change.
    for (bool askedBefore : {false, true})
        for (const auto& r : rules) {
            SCOPED_TRACE(std::string(r.name) + (askedBefore ? ", asked before" : ""));
            uitest::UiScene f;
            Object& group = f.BoxObject("group", nullptr, {0, 0}, {1920, 1080});
            Image& probe = f.ImageBox("probe", &group, {100, 100}, {200, 200});
            if (askedBefore) {
                EXPECT_TRUE(IsPointerOverUI(f.w, {150, 150}));
                EXPECT_EQ(TopElementAt(f.w, {150, 150}), &probe.GetObject());
            }
            r.arrange(f, group, probe);
            EXPECT_EQ(IsPointerOverUI(f.w, {150, 150}), r.hit);
            EXPECT_EQ(TopElementAt(f.w, {150, 150}), r.hit ? &probe.GetObject() : nullptr);
            EXPECT_FALSE(IsPointerOverUI(f.w, {350, 350})) << "outside the rectangle";
        }
}

TEST_F(PointerHitTest, OrderFollowsMovesAndSortingChangedAfterAQuery) {
    Image& a = ImageBox("a", nullptr, {0, 0}, {500, 500});
    Image& b = ImageBox("b", nullptr, {0, 0}, {500, 500});
    Object& high = w.CreateObject("HighCanvas");
    auto& highCanvas = high.Attach<Canvas>();
    highCanvas.SetDrawOrder(2);
    EXPECT_EQ(Names(ElementsAt(w, {10, 10})), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(TopElementAt(w, {10, 10}), &b.GetObject());

    // Moved into a canvas sorted higher, the earlier one comes on top.
    a.GetObject().SetParent(&high);
    EXPECT_EQ(Names(ElementsAt(w, {10, 10})), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(TopElementAt(w, {10, 10}), &a.GetObject());

    // A canvas below the first one orders its subtree only once it overrides the sorting.
    Object& inner = BoxObject("inner", nullptr, {0, 0}, {1920, 1080});
    Image& c = ImageBox("c", &inner, {0, 0}, {500, 500});
    auto& innerCanvas = inner.Attach<Canvas>();
    innerCanvas.SetDrawOrder(5);
    EXPECT_EQ(Names(ElementsAt(w, {10, 10})), (std::vector<std::string>{"a", "c", "b"}));
    innerCanvas.SetOwnDrawOrder(true);
    EXPECT_EQ(Names(ElementsAt(w, {10, 10})), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(TopElementAt(w, {10, 10}), &c.GetObject());
    highCanvas.SetDrawOrder(9);
    EXPECT_EQ(TopElementAt(w, {10, 10}), &a.GetObject());
}

struct ButtonClicks : uitest::UiWorld {
    Button* button = nullptr;
    int clicks = 0;
    void SetUp() override {
        AddPointerRouter();
        Image& img = ImageBox("button", nullptr, {100, 100}, {200, 100});
        button = &img.GetObject().Attach<Button>();
        button->SetTargetVisual(&img);
        button->clicked.Listen([this] { ++clicks; });
    }
};

TEST_F(ButtonClicks, OnlyWhenPressAndReleaseAreBothOnIt) {
    struct Gesture {
        const char* name;
        Vec2 press, release;
        int clicks;
    };
    const Gesture gestures[] = {
        {"press and release on it", {150, 150}, {250, 180}, 1},
        {"released elsewhere", {150, 150}, {500, 500}, 0},
        {"pressed elsewhere", {500, 500}, {150, 150}, 0},
        {"on its edge", {100, 100}, {300, 200}, 1},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.name);
        clicks = 0;
        Press(g.press);
        MoveTo(g.release);
        Release(g.release);
        EXPECT_EQ(clicks, g.clicks);
    }
    // The right button does not click a button.
    clicks = 0;
    Click({150, 150}, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClicks, ThroughItsChildrenAndByTouch) {
    auto& label = BoxObject("label", &button->GetObject(), {10, 10}, {50, 50}).Attach<Text>();
    label.SetText("Continue");
    Click({120, 120});
    EXPECT_EQ(clicks, 1);

    w.GetInput().QueueTouches({{150, 150}});
    w.Step();
    w.GetInput().QueueTouches({});
    w.Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonClicks, NonInteractableButtonIgnoresClicksAndBlocksWhatIsBelow) {
    // Another button underneath, covering the same place.
    Object& lowCanvas = w.CreateObject("LowCanvas");
    lowCanvas.Attach<Canvas>().SetDrawOrder(-5);
    Image& belowImg = ImageBox("below", &lowCanvas, {0, 0}, {400, 400});
    int belowClicks = 0;
    belowImg.GetObject().Attach<Button>().clicked.Listen([&] { ++belowClicks; });

    button->SetInteractable(false);
    EXPECT_EQ(button->GetState(), SelectionState::Disabled);
    Click({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowClicks, 0);

    button->SetInteractable(true);
    auto& group = canvasObj->Attach<FadeGroup>();
    group.SetInteractable(false);
    EXPECT_EQ(button->GetState(), SelectionState::Disabled);
    Click({150, 150});
    EXPECT_EQ(clicks, 0);

    group.SetInteractable(true);
    Click({150, 150});
    EXPECT_EQ(clicks, 1);
    // Code that runs the button's handlers does so whatever its state.
    button->SetInteractable(false);
    button->clicked.Raise();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonClicks, EnterAndExitFollowTheHierarchy) {
    // A panel with a backdrop around the button, listening for the pointer.
    Object& panel = ImageBox("panel", nullptr, {0, 0}, {1000, 1000}).GetObject();
    button->GetObject().SetParent(&panel);
    ASSERT_EQ(ScreenCenterOf(button->GetObject()), (Vec2{200, 150})) << "reparenting keeps it in place";
    auto& trigger = panel.Attach<PointerRelay>();
    int enters = 0, exits = 0;
    trigger.pointerEnter.Listen([&](const PointerEvent&) { ++enters; });
    trigger.pointerExit.Listen([&](const PointerEvent&) { ++exits; });

    MoveTo({150, 150});
    EXPECT_EQ(button->GetState(), SelectionState::Highlighted);
    EXPECT_EQ(enters, 1);
    MoveTo({600, 600});  // still inside the panel, now over its backdrop
    EXPECT_EQ(button->GetState(), SelectionState::Normal);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    MoveTo({1500, 900});  // over nothing
    EXPECT_EQ(exits, 1);
    MoveTo({150, 150});
    EXPECT_EQ(enters, 2);
    w.GetInput().QueuePointerButton(0, true);
    w.Step();
    EXPECT_EQ(button->GetState(), SelectionState::Pressed);
}

}  // namespace
