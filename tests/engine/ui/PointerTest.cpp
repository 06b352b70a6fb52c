/*
 * These tests check which UI element a screen point reaches and what the pointer then does to
 * buttons and hover state. The early ones build small scenes of canvases, groups and images, then
 * compare ElementsAt, TopElementAt and IsPointerOverUI with expected names. Several ask, change
 * one thing and ask again, because an answer kept from the first question must not outlive the
 * change that makes it wrong. The later ones send input through a PointerRouter, where a queued
 * event takes effect in the next world step, and read back hover, click counts and button state.
 */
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

// Keeps the order of the input, so a comparison with the result checks the stacking as well as the
// set of hits. The pointers are dereferenced without a test, so the list must hold no nulls.
std::vector<std::string> Names(const std::vector<Object*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o->Name());
    return out;
}

using PointerHitTest = uitest::UiWorld;

// The front box spans 500..1500 and backChild 550..650, so 600,600 lies in all three boxes. There
// backChild beats its parent but loses to front, the later sibling of that parent.
TEST_F(PointerHitTest, TopmostFirstByCanvasOrderThenHierarchy) {
    Image& back = ImageBox("back", nullptr, {0, 0}, {1000, 1000});
    ImageBox("backChild", &back.GetObject(), {550, 550}, {100, 100});
    ImageBox("front", nullptr, {500, 500}, {1000, 1000});
    // A later sibling covers an earlier sibling's children.
    EXPECT_EQ(Names(ElementsAt(w, {600, 600})), (std::vector<std::string>{"front", "backChild", "back"}));
    // This point is left of front, which starts at 500, so only back is found. The next one, at x
    // 1600, is past front's right edge at 1500 and finds nothing.
    EXPECT_EQ(Names(ElementsAt(w, {100, 100})), (std::vector<std::string>{"back"}));
    EXPECT_TRUE(ElementsAt(w, {1600, 100}).empty());

    // A canvas made later but sorted lower stays below; one sorted higher is on top.
    Object& low = w.CreateObject("LowCanvas");
    // The expected list puts this canvas under the fixture's own, although it was created later:
    // draw order is compared before creation order.
    low.Attach<Canvas>().SetDrawOrder(-1);
    ImageBox("lowItem", &low, {0, 0}, {1920, 1080});
    Object& high = w.CreateObject("HighCanvas");
    high.Attach<Canvas>().SetDrawOrder(3);
    // This 20 by 20 box spans 590..610, just enough to contain 600,600 and come first in the list.
    ImageBox("highItem", &high, {590, 590}, {20, 20});
    EXPECT_EQ(Names(ElementsAt(w, {600, 600})),
              (std::vector<std::string>{"highItem", "front", "backChild", "back", "lowItem"}));
}

// One row of the table below: arrange alters a finished scene through the probe image or its
// parent group, and hit tells whether 150,150 must still reach the probe.
struct HitRule {
    const char* name;
    std::function<void(uitest::UiScene&, Object& group, Image& probe)> arrange;
    bool hit;
};

// Runs every rule twice, once on an untouched scene and once after a query has been answered. A
// rule that passes only in the first round points to state kept from the earlier query.
TEST_F(PointerHitTest, WhatTakesPointerHits) {
    const HitRule rules[] = {
        {"a plain image", [](auto&, Object&, Image&) {}, true},
        {"text elements take hits too",
         [](auto&, Object&, Image& p) {
             // With the image's own switch off, a hit on this object can come only from the Text
             // added beside it.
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
             // Both the colour's alpha and the faded alpha go to 0 and the hit must remain: being
             // invisible does not let the pointer through.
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
             // The outer group alone would lose the hit, as the row on a group that stops hits
             // shows. The probe's own group cuts that influence off, so the probe is reachable
             // again.
             g.Attach<FadeGroup>().SetBlocksPointer(false);
             p.GetObject().Attach<FadeGroup>().SetIgnoreParentGroups(true);
         },
         true},
        {"canvas switched off", [](auto& f, Object&, Image&) { f.canvas->SetEnabled(false); }, false},
        {"cut off by a mask",
         [](auto&, Object& g, Image&) {
             // The mask is the group's own rectangle. Shrunk to 120 by 120 it no longer reaches
             // 150,150, although the probe's rectangle of 100..300 still contains that point.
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
            // Every rule gets a new scene, since some rules hide objects or move them out of the
            // canvas and would spoil the next row.
            uitest::UiScene f;
            Object& group = f.BoxObject("group", nullptr, {0, 0}, {1920, 1080});
            Image& probe = f.ImageBox("probe", &group, {100, 100}, {200, 200});
            // The queries here also prove that the probe was reachable to begin with, so a later
            // miss is due to the rule.
            if (askedBefore) {
                EXPECT_TRUE(IsPointerOverUI(f.w, {150, 150}));
                EXPECT_EQ(TopElementAt(f.w, {150, 150}), &probe.GetObject());
            }
            r.arrange(f, group, probe);
            EXPECT_EQ(IsPointerOverUI(f.w, {150, 150}), r.hit);
            EXPECT_EQ(TopElementAt(f.w, {150, 150}), r.hit ? &probe.GetObject() : nullptr);
            // The point is past the probe's edge at 300 but inside the group, which shows that a
            // bare box without an image takes no hits.
            EXPECT_FALSE(IsPointerOverUI(f.w, {350, 350})) << "outside the rectangle";
        }
}

// Uses one scene throughout, so every expectation also depends on the changes before it. Each step
// alters the order after a query has already been answered.
TEST_F(PointerHitTest, OrderFollowsMovesAndSortingChangedAfterAQuery) {
    Image& a = ImageBox("a", nullptr, {0, 0}, {500, 500});
    Image& b = ImageBox("b", nullptr, {0, 0}, {500, 500});
    Object& high = w.CreateObject("HighCanvas");
    auto& highCanvas = high.Attach<Canvas>();
    highCanvas.SetDrawOrder(2);
    // Both images cover the same 500 by 500 area, so only sibling order separates them and the
    // later one, b, is on top.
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
    // The value 5 has no effect yet: c is still ordered within the first canvas, above b as a
    // later sibling and below a in the canvas with order 2. Once the override is set, 5 beats 2
    // and c moves to the front.
    innerCanvas.SetDrawOrder(5);
    EXPECT_EQ(Names(ElementsAt(w, {10, 10})), (std::vector<std::string>{"a", "c", "b"}));
    innerCanvas.SetOwnDrawOrder(true);
    EXPECT_EQ(Names(ElementsAt(w, {10, 10})), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(TopElementAt(w, {10, 10}), &c.GetObject());
    // Now 9 beats the inner canvas's 5, so a returns to the top without having been touched
    // itself.
    highCanvas.SetDrawOrder(9);
    EXPECT_EQ(TopElementAt(w, {10, 10}), &a.GetObject());
}

// The same query twice at the same point, in the same frame, with one change
// between them: the second answer follows the change, whichever way it goes.
struct AnswerChange {
    const char* name;
    // Named objects: group (a rectangle over the screen, with a group that
    // blocks), probe (an image in it, with a group of its own), back (an image
    // under deep), plain (an object without a rectangle), deep (an image below
    // plain).
    std::function<void(uitest::UiScene&)> prepare;
    // No world step runs between this and the next query, so a change that took effect only at the
    // next frame would fail the case.
    std::function<void(uitest::UiScene&)> change;
    Vec2 at;
    const char* before;  // the top element's name, or "" for none
    // Equal to before in the cases where the change must leave the answer alone, such as a group
    // made transparent.
    const char* after;
};

// For each case it builds a scene, runs prepare, asks twice, applies change and asks again.
// Running the table with and without a first frame covers both a layout that no frame has
// refreshed and one that has been through a frame.
TEST(PointerHitAnswers, FollowEveryChangeBetweenTwoQueries) {
    using S = uitest::UiScene;
    // Looks the object up again on every call instead of holding a pointer. Callers dereference
    // the result, so a name must exist in the scene, and the case that shows the group again
    // relies on hidden objects being found too.
    auto obj = [](uitest::UiScene& f, const char* name) { return f.w.FindObject(name); };
    auto image = [&](uitest::UiScene& f, const char* name) { return obj(f, name)->Find<Image>(); };
    auto nothing = [](S&) {};
    const Vec2 p{250, 250};  // inside probe (100..300)
    const Vec2 q{450, 150};  // inside deep (400..600, 100..300) and back (400..500, 100..200)
    const AnswerChange cases[] = {
        {"nothing changed", nothing, nothing, p, "probe", "probe"},
        {"moved by code", nothing,
         [&](S& f) { obj(f, "probe")->transform.SetPosition({300, 100, 0}); }, p, "probe", ""},
        {"moved by its layout", nothing,
         [&](S& f) { obj(f, "probe")->Find<LayoutRect>()->SetAnchorOffset({300, 100}); }, p, "probe", ""},
        {"scaled to nothing", nothing,
         [&](S& f) { obj(f, "probe")->transform.SetScale({0, 0, 1}); }, p, "probe", ""},
        {"resized", nothing, [&](S& f) { obj(f, "probe")->Find<LayoutRect>()->SetSizeOffset({20, 20}); }, p,
         "probe", ""},
        {"its parent moved", nothing,
         [&](S& f) { obj(f, "group")->Find<LayoutRect>()->SetAnchorOffset({500, 0}); }, p, "probe", ""},
        {"a parent without a rectangle moved", nothing,
         [&](S& f) { obj(f, "plain")->transform.SetPosition({1000, 0, 0}); }, q, "deep", "back"},
        {"a parent without a rectangle scaled", nothing,
         [&](S& f) { obj(f, "plain")->transform.SetScale({.5f, .5f, 1}); }, q, "deep", "back"},
        {"disabled", nothing, [&](S& f) { image(f, "probe")->SetEnabled(false); }, p, "probe", ""},
        {"enabled again", [&](S& f) { image(f, "probe")->SetEnabled(false); },
         [&](S& f) { image(f, "probe")->SetEnabled(true); }, p, "", "probe"},
        {"hidden", nothing, [&](S& f) { obj(f, "probe")->SetLive(false); }, p, "probe", ""},
        {"its parent hidden", nothing, [&](S& f) { obj(f, "group")->SetLive(false); }, p, "probe", ""},
        {"shown again", [&](S& f) { obj(f, "group")->SetLive(false); },
         [&](S& f) { obj(f, "group")->SetLive(true); }, p, "", "probe"},
        {"pointer switch off", nothing, [&](S& f) { image(f, "probe")->SetTakesPointer(false); }, p, "probe",
         ""},
        {"pointer switch on", [&](S& f) { image(f, "probe")->SetTakesPointer(false); },
         [&](S& f) { image(f, "probe")->SetTakesPointer(true); }, p, "", "probe"},
        {"canvas switched off", nothing, [](S& f) { f.canvas->SetEnabled(false); }, p, "probe", ""},
        {"group stops hits", nothing,
         [&](S& f) { obj(f, "group")->Find<FadeGroup>()->SetBlocksPointer(false); }, p, "probe", ""},
        {"inner group stops ignoring its parents",
         [&](S& f) {
             // Before the change the probe is hit only because its own group ignores the parent
             // that stops hits. Taking that exemption away must lose the hit, though nothing on
             // the parent changes in between.
             obj(f, "group")->Find<FadeGroup>()->SetBlocksPointer(false);
             obj(f, "probe")->Find<FadeGroup>()->SetIgnoreParentGroups(true);
         },
         [&](S& f) { obj(f, "probe")->Find<FadeGroup>()->SetIgnoreParentGroups(false); }, p, "probe", ""},
        {"a group made transparent still blocks", nothing,
         [&](S& f) { obj(f, "group")->Find<FadeGroup>()->SetAlpha(0); }, p, "probe", "probe"},
        {"reparented out of the canvas", nothing, [&](S& f) { obj(f, "probe")->SetParent(nullptr); }, p,
         "probe", ""},
        {"destroyed", nothing, [&](S& f) { f.w.Destroy(*obj(f, "probe")); }, p, "probe", ""},
        {"a new element on top", nothing, [](S& f) { f.ImageBox("cover", nullptr, {0, 0}, {400, 400}); }, p,
         "probe", "cover"},
        {"a new element where there was none", nothing,
         [](S& f) { f.ImageBox("cover", nullptr, {0, 0}, {400, 400}); }, {350, 350}, "", "cover"},
        {"a higher canvas sorted lower",
         [](S& f) {
             // At order 1 the cover lies over the probe. Lowering the canvas to -1 must bring the
             // probe back, although neither image has changed.
             Object& high = f.w.CreateObject("High");
             high.Attach<Canvas>().SetDrawOrder(1);
             f.ImageBox("cover", &high, {0, 0}, {400, 400});
         },
         [&](S& f) { obj(f, "High")->Find<Canvas>()->SetDrawOrder(-1); }, p, "cover", "probe"},
        {"a mask made smaller",
         [&](S& f) { obj(f, "group")->Attach<ClipMask>(); },
         [&](S& f) { obj(f, "group")->Find<LayoutRect>()->SetSizeOffset({200, 200}); }, p, "probe", ""},
        {"screen resized", nothing,
         [](S& f) {
             // The expected miss relies on the canvas scaling with the screen: at half size the
             // probe's 100..300 becomes 50..150, which no longer contains 250.
             f.w.GetScreen().width = 960;
             f.w.GetScreen().height = 540;
         },
         p, "probe", ""},
        {"canvas scale rules changed", nothing, [](S& f) { f.canvas->SetDesignSize({960, 540}); }, q, "deep",
         ""},
    };
    // Asked right after building (nothing laid out by a canvas refresh yet),
    // and after a frame.
    for (bool frameFirst : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (frameFirst ? ", after a frame" : ""));
            uitest::UiScene f;
            Object& group = f.BoxObject("group", nullptr, {0, 0}, {1920, 1080});
            group.Attach<FadeGroup>();
            // The probe carries a group of its own so that the case about ignoring parents has
            // something to switch. The other cases leave that group as it was attached.
            f.ImageBox("probe", &group, {100, 100}, {200, 200}).GetObject().Attach<FadeGroup>();
            f.ImageBox("back", &group, {400, 100}, {100, 100});
            // This parent has no rectangle, so its movement reaches deep only through the
            // transform. Moved by 1000, deep goes from 400..600 to 1400..1600; scaled by half, it
            // goes to 200..300. Either way x 450 is uncovered and back shows.
            Object& plain = f.w.CreateObject("plain", &group);
            f.ImageBox("deep", &plain, {400, 100}, {200, 200});
            c.prepare(f);
            if (frameFirst) f.w.Step();
            // Turns a missing element into an empty string, so that no hit compares equal to the
            // "" in the table.
            auto name = [](Object* o) { return o ? o->Name() : std::string(); };
            // Over first: it may stop at an element under the top one, so
            // the top one's question reads more than it did.
            for (int twice = 0; twice < 2; ++twice) {
                // Tests the first character of the name: an empty name means that no element is
                // expected.
                EXPECT_EQ(IsPointerOverUI(f.w, c.at), *c.before != 0);
                EXPECT_EQ(name(TopElementAt(f.w, c.at)), c.before);
            }
            c.change(f);
            // Over first, then top: either may be the one asked after the change.
            EXPECT_EQ(IsPointerOverUI(f.w, c.at), *c.after != 0);
            EXPECT_EQ(name(TopElementAt(f.w, c.at)), c.after);
            // The full list must agree on the top element, which separates a wrong kept answer
            // from a wrong expectation in the table.
            const auto all = ElementsAt(f.w, c.at);
            EXPECT_EQ(name(all.empty() ? nullptr : all.front()), c.after) << "the uncached walk agrees";
        }
}

// Two canvases, one question asked twice in a frame with a placing or a
// switch between: a change away from the point keeps the answer, one that
// reaches the point changes it, and every kept screen rectangle is where a
// fresh mapping puts it.
struct PlacingCase {
    const char* name;
    // Named objects: probe (100..300, in the lower canvas), sib (200..220, after
    // probe), tr (the top right 50x50 of holder, 150..350 over 150..350), far
    // (1000..1200); up (the upper canvas, sorted above) and other (60..140 in it).
    std::function<void(uitest::UiScene&)> prepare;
    // Unlike the table above, many of these changes happen away from the point or in the other
    // canvas, so keeping the old answer is often the right result.
    std::function<void(uitest::UiScene&)> change;
    Vec2 at;
    const char* before;
    const char* after;
};

// Checks both directions: a change that misses the point leaves the answer as it was, and one that
// reaches it replaces the answer. It ends by comparing stored screen rectangles with newly mapped
// ones, which catches a stale rectangle even where the answer happens to be right.
TEST(PointerHitAnswers, KeptThroughPlacingsThatMissThePoint) {
    using S = uitest::UiScene;
    auto obj = [](S& f, const char* name) { return f.w.FindObject(name); };
    auto rect = [&](S& f, const char* name) { return obj(f, name)->Find<LayoutRect>(); };
    auto nothing = [](S&) {};
    const Vec2 p{250, 250};  // in probe only
    const Vec2 r{325, 325};  // in tr only
    const PlacingCase cases[] = {
        {"a rectangle of its canvas placed elsewhere", nothing,
         [&](S& f) { rect(f, "far")->SetAnchorOffset({1300, 600}); }, p, "probe", "probe"},
        {"a rectangle of its canvas resized away from it", nothing,
         [&](S& f) { rect(f, "far")->SetSize({50, 400}); }, p, "probe", "probe"},
        {"a rectangle of its canvas placed over it", nothing,
         [&](S& f) { rect(f, "far")->SetAnchorOffset({150, 150}); }, p, "probe", "far"},
        {"a sibling resized over it", nothing, [&](S& f) { rect(f, "sib")->SetSize({100, 100}); }, p, "probe",
         "sib"},
        {"a rectangle placed in another canvas", nothing,
         [&](S& f) { rect(f, "other")->SetAnchorOffset({500, 500}); }, p, "probe", "probe"},
        {"a rectangle of another canvas placed over it", nothing,
         [&](S& f) { rect(f, "other")->SetAnchorOffset({200, 200}); }, p, "probe", "other"},
        {"a rectangle of another canvas placed off it", [&](S& f) { rect(f, "other")->SetAnchorOffset({200, 200}); },
         [&](S& f) { rect(f, "other")->SetAnchorOffset({60, 60}); }, p, "other", "probe"},
        {"another canvas's factor grows one over it", nothing,
         [&](S& f) { obj(f, "up")->Find<Canvas>()->SetDesignSize({960, 540}); }, p, "probe", "other"},
        {"another canvas sorted below", [&](S& f) { rect(f, "other")->SetAnchorOffset({200, 200}); },
         [&](S& f) { obj(f, "up")->Find<Canvas>()->SetDrawOrder(-1); }, p, "other", "probe"},
        {"an element of another canvas switched off", [&](S& f) { rect(f, "other")->SetAnchorOffset({200, 200}); },
         [&](S& f) { obj(f, "other")->Find<Image>()->SetEnabled(false); }, p, "other", "probe"},
        {"its parent resized under it", nothing, [&](S& f) { rect(f, "holder")->SetSize({100, 100}); }, r, "tr",
         ""},
        {"its parent rectangle moved by code", nothing,
         [&](S& f) { obj(f, "holder")->transform.SetPosition({0, 0, 0}); }, r, "tr", ""},
        {"the screen made smaller", nothing,
         [](S& f) {
             // At half the screen size the probe shrinks from 100..300 to 50..150, so 250,250
             // falls outside it.
             f.w.GetScreen().width = 960;
             f.w.GetScreen().height = 540;
         },
         p, "probe", ""},
    };
    auto name = [](Object* o) { return o ? o->Name() : std::string(); };
    for (bool frameFirst : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (frameFirst ? ", after a frame" : ""));
            S f;
            f.ImageBox("probe", nullptr, {100, 100}, {200, 200});
            // Ends at 220, short of the point at 250. Resized to 100 by 100 it spans 200..300 and,
            // as the later sibling, covers the probe there.
            f.ImageBox("sib", nullptr, {200, 200}, {20, 20});
            Object& holder = f.BoxObject("holder", nullptr, {150, 150}, {200, 200});
            LayoutRect& tr = *f.ImageBox("tr", &holder, {0, 0}, {50, 50}).GetObject().Find<LayoutRect>();
            // With anchors and pivot all at 1,1, tr hangs from the holder's far corner and spans
            // 300..350. If the holder shrinks to 100 by 100, that corner goes from 350 to 250 and
            // tr to 200..250, away from 325, without tr being changed itself.
            tr.SetAnchorMin({1, 1});
            tr.SetAnchorMax({1, 1});
            tr.SetPivot({1, 1});
            f.ImageBox("far", nullptr, {1000, 100}, {200, 200});
            Object& up = f.w.CreateObject("up");
            up.Attach<Canvas>().SetDrawOrder(1);
            // Spans 60..140 and so misses 250,250. Halving the design size of its canvas doubles
            // the factor, which gives 120..280 and covers the point.
            f.ImageBox("other", &up, {60, 60}, {80, 80});
            c.prepare(f);
            if (frameFirst) f.w.Step();
            for (int twice = 0; twice < 2; ++twice) {
                // Here the top element is asked for first, the reverse of the test above, so the
                // answer for IsPointerOverUI follows a completed search for the top one.
                EXPECT_EQ(name(TopElementAt(f.w, c.at)), c.before);
                EXPECT_EQ(IsPointerOverUI(f.w, c.at), *c.before != 0);
            }
            c.change(f);
            EXPECT_EQ(IsPointerOverUI(f.w, c.at), *c.after != 0);
            EXPECT_EQ(name(TopElementAt(f.w, c.at)), c.after);
            const auto all = ElementsAt(f.w, c.at);
            EXPECT_EQ(name(all.empty() ? nullptr : all.front()), c.after) << "the uncached walk agrees";
            // These are checked after every change, including the ones the change did not aim at,
            // since moving a parent or rescaling a canvas shifts rectangles further down.
            for (const char* n : {"probe", "sib", "tr", "far", "other"}) {
                LayoutRect& rt = *rect(f, n);
                const Rect kept = rt.GetScreenRect();
                const Rect own = rt.GetRect();
                // Two opposite corners are enough because nothing in this scene is rotated.
                // MapToScreen overwrites them in place, so from there on they hold screen
                // positions and their difference is the size.
                Vec2 corners[2] = {{own.x, own.y}, {own.x + own.width, own.y + own.height}};
                LayoutRect::MapToScreen(rt.GetObject(), corners, 2);
                SCOPED_TRACE(n);
                uitest::ExpectRect(kept, {corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                                          corners[1].y - corners[0].y});
            }
        }
}

// The pointer held still over an element while it moves away, frame after
// frame: the hover follows it.
TEST_F(PointerHitTest, AStillPointerSeesWhatMovesUnderIt) {
    AddPointerRouter();
    Image& img = ImageBox("img", nullptr, {100, 100}, {200, 200});
    MoveTo({150, 150});
    EXPECT_EQ(PointerRouter::Current(w)->GetHovered(), &img.GetObject());
    // No pointer input arrives in this step, so the hover has to survive a frame in which nothing
    // happened.
    w.Step();
    EXPECT_EQ(PointerRouter::Current(w)->GetHovered(), &img.GetObject());
    const Vec3 at = img.GetObject().transform.Position();
    // Moves the image from 100..300 to 600..800 while the pointer stays at 150. The hover can
    // clear only if the router looks again in a frame without pointer movement.
    img.GetObject().transform.SetPosition({at.x + 500, at.y, at.z});
    w.Step();
    EXPECT_EQ(PointerRouter::Current(w)->GetHovered(), nullptr);
    img.GetObject().transform.SetPosition(at);
    w.Step();
    EXPECT_EQ(PointerRouter::Current(w)->GetHovered(), &img.GetObject());
}

// Of several routers the first live and enabled one works; when it stops,
// the next takes over in the next frame, and it takes its place back again.
TEST_F(PointerHitTest, TheNextRouterTakesOverWhenTheWorkingOneStops) {
    // An empty resume marks a stop that cannot be undone.
    struct Case {
        const char* what;
        std::function<void(Object&)> stop, resume;
    } cases[] = {
        {"disabled", [](Object& o) { o.Find<PointerRouter>()->SetEnabled(false); },
         [](Object& o) { o.Find<PointerRouter>()->SetEnabled(true); }},
        {"its object hidden", [](Object& o) { o.SetLive(false); }, [](Object& o) { o.SetLive(true); }},
        {"destroyed", [this](Object& o) { w.Destroy(o); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& first = w.CreateObject(std::string("First ") + c.what);
        auto& one = first.Attach<PointerRouter>();
        auto& two = w.CreateObject(std::string("Second ") + c.what).Attach<PointerRouter>();
        Image& img = ImageBox(std::string("img ") + c.what, nullptr, {100, 100}, {200, 200});
        MoveTo({150, 150});
        // An assertion that ends the test, since the handover below means nothing unless the first
        // router is the working one.
        ASSERT_EQ(PointerRouter::Current(w), &one);
        EXPECT_EQ(one.GetHovered(), &img.GetObject());
        // The waiting router must not track the pointer as well, or two routers would react to the
        // same input.
        EXPECT_EQ(two.GetHovered(), nullptr);
        c.stop(first);
        // The handover happens in a frame, so the second router has no hover to show until this
        // step has run.
        w.Step();
        EXPECT_EQ(two.GetHovered(), &img.GetObject()) << "the second works";
        // The destroyed case has no resume, and calling an empty std::function throws. Its first
        // object is also gone already, so the Destroy inside this block must be skipped with it.
        if (c.resume) {
            c.resume(first);
            // Leaving the image and coming back makes the first router produce a new hover, so a
            // value left from before it stopped cannot pass the check.
            MoveTo({50, 50});
            EXPECT_EQ(one.GetHovered(), nullptr);
            MoveTo({150, 150});
            EXPECT_EQ(one.GetHovered(), &img.GetObject()) << "the first works again";
            w.Destroy(first);
        }
        // The cases share one world. A router left behind would still be the working one in the
        // next case and fail its assertion.
        w.Destroy(two.GetObject());
        w.Destroy(img.GetObject());
        w.Step();
    }
}

// Gives each test a working router and a button over 100..300 by 100..200, with a running count of
// its clicks. The count is not reset within a test unless the test does it.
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

// The gesture on the edge presses at 100,100 and releases at 300,200, the two extreme corners, so
// both the near and the far edges belong to the button.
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
    // The label spans 110..160 on both axes and takes pointer hits itself, so the click and the
    // touch below land on it and must find their way up to the button.
    auto& label = BoxObject("label", &button->GetObject(), {10, 10}, {50, 50}).Attach<Text>();
    label.SetText("Continue");
    Click({120, 120});
    EXPECT_EQ(clicks, 1);

    // A touch becomes a click over two frames: the first step sees the finger down, and the empty
    // list lifts it in the second.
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
    // Covers the whole button from a lower canvas, so a click let through by the disabled button
    // would be counted here.
    Image& belowImg = ImageBox("below", &lowCanvas, {0, 0}, {400, 400});
    int belowClicks = 0;
    belowImg.GetObject().Attach<Button>().clicked.Listen([&] { ++belowClicks; });

    button->SetInteractable(false);
    EXPECT_EQ(button->GetState(), SelectionState::Disabled);
    Click({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowClicks, 0);

    button->SetInteractable(true);
    // The button's own switch is on again, so the Disabled state now comes from the group on an
    // ancestor. Both have to allow interaction before a click counts.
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

// The panel must count as entered for as long as the pointer is over it or any of its descendants,
// so moving between the two raises neither event.
TEST_F(ButtonClicks, EnterAndExitFollowTheHierarchy) {
    // A panel with a backdrop around the button, listening for the pointer.
    Object& panel = ImageBox("panel", nullptr, {0, 0}, {1000, 1000}).GetObject();
    button->GetObject().SetParent(&panel);
    // Ends the test if the button has shifted, since the positions below assume it still spans
    // 100..300 by 100..200, whose centre is 200,150.
    ASSERT_EQ(ScreenCenterOf(button->GetObject()), (Vec2{200, 150})) << "reparenting keeps it in place";
    auto& trigger = panel.Attach<PointerRelay>();
    int enters = 0, exits = 0;
    trigger.pointerEnter.Listen([&](const PointerEvent&) { ++enters; });
    trigger.pointerExit.Listen([&](const PointerEvent&) { ++exits; });

    MoveTo({150, 150});
    EXPECT_EQ(button->GetState(), SelectionState::Highlighted);
    EXPECT_EQ(enters, 1);
    MoveTo({600, 600});  // still inside the panel, now over its backdrop
    // The button loses its highlight while the panel's counts stay at one enter and no exit: the
    // pointer has left the child but not the parent.
    EXPECT_EQ(button->GetState(), SelectionState::Normal);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    MoveTo({1500, 900});  // over nothing
    EXPECT_EQ(exits, 1);
    MoveTo({150, 150});
    EXPECT_EQ(enters, 2);
    // Only the press is queued, with no release, so the button can be observed while it is held
    // down.
    w.GetInput().QueuePointerButton(0, true);
    w.Step();
    EXPECT_EQ(button->GetState(), SelectionState::Pressed);
}

}  // namespace
