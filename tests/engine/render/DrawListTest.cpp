/*
 * Checks how BuildDrawList flattens a World into an ordered list of draw items: camera-projected
 * sprites, interface elements, then the cursor. A test fills the fixture's world, builds a list
 * and compares paths, rectangles, colours and turns with values worked out by hand. Rectangles are
 * in screen pixels with y growing upwards, and those of turned items are given as if unturned,
 * with the angle alongside. Several tests change the world and build again without another Step,
 * so they also pin that a new list reflects the state at the moment of the call.
 */
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include "../ui/UiTestKit.h"
#include "engine/media/Camera.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::ExpectRect;

namespace {

struct DrawListWorld : uitest::UiWorld {
    // Moves the sprite into the world's assets and returns a reference to it there. SpriteAt keeps
    // only the address, so the sprite has to live in the assets and not in a local of the test.
    const Sprite& AddSprite(const std::string& name, Vec2 size) {
        auto s = std::make_unique<Sprite>();
        s->name = name;
        s->size = size;
        return w.Assets().Add(std::move(s));
    }
    Camera& MainCamera(Vec3 at, float viewSize) {
        Object& o = w.CreateObject("Main Camera");
        o.transform.SetPosition(at);
        auto& c = o.Attach<Camera>();
        c.viewSize = viewSize;
        return c;
    }
    // Stores the address of `s`, which must outlive the renderer; sprites from AddSprite do. The
    // position is local to a root object, so here it is also the world position.
    SpriteRenderer& SpriteAt(const std::string& name, const Sprite& s, Vec3 at, int order,
                             const std::string& layer = "Default") {
        Object& o = w.CreateObject(name);
        o.transform.SetPosition(at);
        auto& r = o.Attach<SpriteRenderer>();
        r.sprite = &s;
        r.drawOrder = order;
        r.drawLayer = layer;
        return r;
    }
    // Reduces a list to its hierarchy paths in drawing order, so one comparison catches a wrong
    // order as well as an item too many or too few.
    std::vector<std::string> Paths(const DrawList& list) {
        std::vector<std::string> out;
        for (auto& i : list.items) out.push_back(i.path);
        return out;
    }
};

TEST_F(DrawListWorld, SpritesGoThroughTheCameraInLayerThenOrder) {
    // 10.8 units high at 1080 pixels: 100 pixels per unit, centred on (0,0).
    auto& cam = MainCamera({0, 0, -10}, 5.4f);
    cam.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    // At 100 pixels per unit on both sides, the sprite shows at its own size of 200 x 100 pixels.
    const Sprite& leaf = AddSprite("leaf_0", {200, 100});  // 2 x 1 units, pivot in the middle
    // Created in an order unlike the expected one, so a list that merely followed creation would
    // fail.
    SpriteAt("front", leaf, {1, 1, 0}, 5, "Foreground");
    SpriteAt("high", leaf, {0, 0, 0}, 3);
    SpriteAt("low", leaf, {-2, 0, 0}, -1);
    SpriteAt("hidden", leaf, {0, 0, 0}, 0).GetObject().SetLive(false);
    // The highest order of them all, yet first in the list: the layer is compared before the
    // order.
    SpriteAt("back", leaf, {0, 0, 0}, 99, "Background");
    w.Step();
    DrawList list = BuildDrawList(w);
    EXPECT_TRUE(list.hasCamera);
    EXPECT_EQ(list.background, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"back", "low", "high", "front"}));
    // "high" sits at the world origin, which the camera puts at the middle of the screen (960,
    // 540). Less half the size, that gives 860, 490.
    ExpectRect(list.items[2].rect, {860, 490, 200, 100});
    // One unit right and up is 100 pixels each way: the centre is (1060, 640) and the corner (960,
    // 590).
    ExpectRect(list.items[3].rect, {960, 590, 200, 100});
    EXPECT_EQ(list.items[2].name, "leaf_0");
    EXPECT_EQ(list.items[2].kind, DrawKind::Sprite);
    // The camera moves: everything shifts the other way.
    cam.GetObject().transform.SetPosition({1, 0, -10});
    // The camera went 1 unit right, so "high" goes 100 pixels left, from 860 to 760.
    ExpectRect(BuildDrawList(w).items[2].rect, {760, 490, 200, 100});
}

TEST_F(DrawListWorld, WithoutACameraTheWorldIsInScreenPixels) {
    auto& leaf = SpriteAt("leaf", AddSprite("leaf_0", {128, 64}), {300, 200, 0}, 0);
    leaf.GetObject().transform.SetScale({0.5f, 0.5f, 1});
    DrawList list = BuildDrawList(w);
    EXPECT_FALSE(list.hasCamera);
    ASSERT_EQ(list.items.size(), 1u);
    // 128 x 64 at half scale is 64 x 32, and the middle pivot stays on (300, 200): 300 - 32 = 268
    // and 200 - 16 = 184.
    ExpectRect(list.items[0].rect, {268, 184, 64, 32});  // its pixels, scaled, around the pivot
}

TEST_F(DrawListWorld, InterfaceElementsWithColourFadeAndClip) {
    auto& panel = ImageBox("panel", nullptr, {100, 100}, {400, 300});
    panel.SetColor({1, 0, 0, 0.8f});
    panel.GetObject().Attach<FadeGroup>().SetAlpha(0.5f);
    Object& label = BoxObject("label", &panel.GetObject(), {10, 10}, {100, 20});
    auto& text = label.Attach<Text>();
    text.SetText("Hello");
    text.SetColor({0, 1, 0, 1});
    // Two ways of being left out: here the object is not live, on the next line only the image
    // component is disabled.
    ImageBox("off", nullptr, {0, 0}, {50, 50}).GetObject().SetLive(false);
    ImageBox("disabled", nullptr, {0, 0}, {50, 50}).SetEnabled(false);
    Object& view = BoxObject("view", nullptr, {600, 600}, {100, 100});
    // The view has a mask but no image, so it adds no item of its own and shows up only as the
    // clip of its row.
    view.Attach<ClipMask>();
    // Spans 550 to 850 across a view of 600 to 700, so it sticks out on both sides.
    ImageBox("row", &view, {-50, 50}, {300, 20});
    w.Step();
    DrawList list = BuildDrawList(w);
    // An assertion that stops the test, because the lines below index three items.
    ASSERT_EQ(Paths(list), (std::vector<std::string>{"Canvas/panel", "Canvas/panel/label", "Canvas/view/row"}));
    const DrawItem& p = list.items[0];
    EXPECT_EQ(p.kind, DrawKind::Panel);
    EXPECT_TRUE(p.name.empty());  // no sprite: a plain rectangle
    ExpectRect(p.rect, {100, 100, 400, 300});
    EXPECT_FLOAT_EQ(p.color.a, 0.4f);  // its alpha times the group's
    const DrawItem& t = list.items[1];
    EXPECT_EQ(t.kind, DrawKind::Label);
    EXPECT_EQ(t.text, "Hello");
    EXPECT_FLOAT_EQ(t.color.a, 0.5f);  // the group reaches down
    ExpectRect(t.rect, {110, 110, 100, 20});
    // The test sets no font size, so this pins the one a new Text starts with.
    EXPECT_FLOAT_EQ(t.fontSize, 14);
    const DrawItem& row = list.items[2];
    EXPECT_TRUE(row.clipped);
    ExpectRect(row.clip, {600, 600, 100, 100});
    EXPECT_FALSE(p.clipped);
}

TEST_F(DrawListWorld, CanvasesDrawByTheirOrderAndAnOffCanvasShowsNothing) {
    ImageBox("under", nullptr, {0, 0}, {10, 10});
    Object& top = w.CreateObject("Top");
    top.Attach<Canvas>().SetDrawOrder(5);
    ImageBox("over", &top, {0, 0}, {10, 10});
    Object& off = w.CreateObject("Off");
    // Only the canvas component is disabled, the object stays live; that alone must drop "ghost".
    off.Attach<Canvas>().SetEnabled(false);
    ImageBox("ghost", &off, {0, 0}, {10, 10});
    // Listed first, drawn last: the higher order wins whatever the hierarchy says.
    canvas->SetDrawOrder(1);
    w.Step();
    EXPECT_EQ(Paths(BuildDrawList(w)), (std::vector<std::string>{"Canvas/under", "Top/over"}));
    // Now above Top's 5, so the two swap in the next list without a Step in between.
    canvas->SetDrawOrder(9);
    EXPECT_EQ(Paths(BuildDrawList(w)), (std::vector<std::string>{"Top/over", "Canvas/under"}));
}

TEST_F(DrawListWorld, TheCursorSlotPutsThePictureAtThePointer) {
    // An untouched slot leaves the pointer to the system's cursor.
    EXPECT_TRUE(BuildDrawList(w).systemCursor);
    auto& slot = w.Shared<CursorSlot>();
    slot.picture = "cursor_leaf";
    slot.size = 32;
    // Measured from the picture's top left corner, rightwards and down.
    slot.clickOffset = {4, 2};
    MoveTo({300, 200});
    DrawList list = BuildDrawList(w);
    EXPECT_FALSE(list.systemCursor);
    ASSERT_FALSE(list.items.empty());
    // The cursor is the last item, so it covers everything else.
    const DrawItem& c = list.items.back();
    EXPECT_EQ(c.kind, DrawKind::Cursor);
    EXPECT_EQ(c.name, "cursor_leaf");
    // The hot spot sits on the pointer: the picture hangs down and left of it.
    ExpectRect(c.rect, {296, 170, 32, 32});
}

}  // namespace

namespace {

TEST_F(DrawListWorld, ATurnedSpriteCarriesItsWorldTurnAboutItsPivot) {
    const Sprite& stick = AddSprite("stick_0", {100, 20});
    Object& arm = w.CreateObject("arm");
    arm.transform.SetPosition({200, 100, 0});
    // Writes x and y back unchanged, so only the turn about z, in degrees, is set.
    arm.transform.SetRotation({arm.transform.Rotation().x, arm.transform.Rotation().y, 30});
    Object& hand = w.CreateObject("hand", &arm);
    hand.transform.SetPosition({50, 0, 0});
    hand.transform.SetRotation({hand.transform.Rotation().x, hand.transform.Rotation().y, 60});
    hand.Attach<SpriteRenderer>().sprite = &stick;
    DrawList list = BuildDrawList(w);
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& item = list.items[0];
    // The arm's 30 and the hand's own 60 add up.
    EXPECT_FLOAT_EQ(item.rotation, 90);
    // The unturned rectangle around the pivot, which the parent's turn moved.
    Vec3 at = hand.Position();
    EXPECT_NEAR(item.rect.x, at.x - 50, 1e-3);
    EXPECT_NEAR(item.rect.y, at.y - 10, 1e-3);
    EXPECT_NEAR(item.rect.width, 100, 1e-3);
    EXPECT_FLOAT_EQ(item.pivot.x, 0.5f);
    // A camera turned the same way leaves it upright on screen, at its exact size.
    auto& cam = MainCamera({0, 0, -10}, 5.4f);
    cam.GetObject().transform.SetRotation({cam.GetObject().transform.Rotation().x, cam.GetObject().transform.Rotation().y, 90});
    const Sprite& big = AddSprite("big_0", {200, 100});
    Object& o = w.CreateObject("big");
    o.transform.SetRotation({o.transform.Rotation().x, o.transform.Rotation().y, 90});
    o.Attach<SpriteRenderer>().sprite = &big;
    DrawList seen = BuildDrawList(w);
    const DrawItem* b = nullptr;
    // Searched by path because the stick is still in the world and the place of "big" in the list
    // is not what is tested.
    for (auto& i : seen.items)
        if (i.path == "big") b = &i;
    ASSERT_NE(b, nullptr);
    // The sprite's 90 less the camera's 90.
    EXPECT_NEAR(b->rotation, 0, 1e-4);
    EXPECT_NEAR(b->rect.width, 200, 1e-3);
    EXPECT_NEAR(b->rect.height, 100, 1e-3);
}

TEST_F(DrawListWorld, ATurnedPanelTurnsTheElementsInsideItAboutItsPivot) {
    Object& panel = BoxObject("panel", nullptr, {100, 100}, {200, 100});
    panel.Attach<Image>();
    // 180 + 20 reaches the panel's full width of 200.
    Object& dot = BoxObject("dot", &panel, {180, 0}, {20, 20});  // its bottom right corner
    dot.Attach<Image>();
    panel.transform.SetRotation({panel.transform.Rotation().x, panel.transform.Rotation().y, 90});  // about the panel's bottom left
    w.Step();
    DrawList list = BuildDrawList(w);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_FLOAT_EQ(list.items[0].rotation, 90);
    // The panel turns about its own bottom left, so its unturned rectangle is still where it was
    // laid out.
    ExpectRect(list.items[0].rect, {100, 100, 200, 100});
    // The dot's pivot (100+180, 100) turns a quarter about (100, 100): to (100, 280).
    EXPECT_FLOAT_EQ(list.items[1].rotation, 90);
    // The dot's pivot is its bottom left too, so the moved pivot is directly the corner of its
    // rectangle.
    EXPECT_NEAR(list.items[1].rect.x, 100, 1e-3);
    EXPECT_NEAR(list.items[1].rect.y, 280, 1e-3);
}

TEST_F(DrawListWorld, AnImageTellsHowItFillsItsRectangle) {
    auto s = std::make_unique<Sprite>();
    s->name = "frame_0";
    s->size = {40, 30};
    s->borderLeftBottom = {4, 3};
    s->borderRightTop = {6, 5};
    const Sprite& frame = w.Assets().Add(std::move(s));
    // The constant factor counts in this mode; FollowScreen would take the factor from the screen
    // size instead.
    canvas->SetScaleMode(CanvasScaling::FixedPixels);
    canvas->SetConstantScaleFactor(2);  // two screen pixels per unit
    auto& sliced = ImageBox("sliced", nullptr, {0, 0}, {100, 100});
    sliced.SetSprite(&frame);
    sliced.SetType(ImageType::Sliced);
    auto& filled = ImageBox("filled", nullptr, {0, 0}, {100, 100});
    filled.SetSprite(&frame);
    filled.SetType(ImageType::Filled);
    filled.SetFillMethod(FillMethod::Radial180);
    filled.SetFillOrigin(2);
    filled.SetFillClockwise(false);
    filled.SetFillAmount(0.25f);
    auto& simple = ImageBox("simple", nullptr, {0, 0}, {100, 100});
    simple.SetSprite(&frame);
    simple.SetFillAmount(0.25f);  // only a filled image crops
    w.Step();
    DrawList list = BuildDrawList(w);
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].imageType, ImageType::Sliced);
    // Left, bottom, right, top: 4, 3, 6 and 5 sprite pixels, each times 2.
    EXPECT_EQ(list.items[0].border, (Insets{8, 6, 12, 10}));  // the sprite's pixels at the canvas's scale
    // One tile is the whole sprite, 40 x 30, at the same factor.
    EXPECT_EQ(list.items[0].tileSize, (Vec2{80, 60}));
    const DrawItem& f = list.items[1];
    EXPECT_EQ(f.imageType, ImageType::Filled);
    EXPECT_EQ(f.fillMethod, FillMethod::Radial180);
    EXPECT_EQ(f.fillOrigin, 2);
    EXPECT_FALSE(f.fillClockwise);
    EXPECT_FLOAT_EQ(f.fill, 0.25f);
    // The 0.25 set on the simple image is ignored, so its item counts as full.
    EXPECT_FLOAT_EQ(list.items[2].fill, 1);
}

// Which cursor the slot asks for, where, and when none shows.
TEST_F(DrawListWorld, TheCursorSlotPicksTheCursorAndItsPlace) {
    // One state of the slot and the input with the cursor it must give. `system` and `item` are
    // separate since both can be off: a hidden cursor or one of size 0 shows neither the arrow nor
    // a picture.
    struct Case {
        const char* what;
        CursorKind kind;
        std::string picture;
        float waitSize, walkSize;
        bool visible;
        bool placed;
        bool system;      // the system's arrow
        std::string item; // the picture drawn ("" none)
        Rect rect;
    };
    // A custom picture hangs from the pointer by its top left corner: 200 - 64 = 136. Wait and
    // walk are centred on it: at size 40, 300 - 20 = 280 and 200 - 20 = 180. A placed cursor is
    // centred on the slot's own position: 960 - 16 = 944 and 540 - 16 = 524.
    const Case cases[] = {
        {"normal", CursorKind::Normal, "", 64, 64, true, false, true, "", {}},
        {"custom", CursorKind::Custom, "leaf", 64, 64, true, false, false, "leaf", {300, 136, 64, 64}},
        {"custom without a picture", CursorKind::Custom, "", 64, 64, true, false, true, "", {}},
        {"wait", CursorKind::Wait, "", 40, 64, true, false, false, "WaitCursor", {280, 180, 40, 40}},
        {"wait at size 0", CursorKind::Wait, "", 0, 64, true, false, false, "", {}},
        {"walk", CursorKind::Walk, "", 64, 32, true, false, false, "WalkCursor", {284, 184, 32, 32}},
        {"walk at the controller's place", CursorKind::Walk, "", 64, 32, true, true, false, "WalkCursor",
         {944, 524, 32, 32}},
        {"hidden", CursorKind::Walk, "", 64, 32, false, false, false, "", {}},
        {"hidden arrow", CursorKind::Normal, "", 64, 64, false, false, false, "", {}},
    };
    MoveTo({300, 200});
    for (const Case& c : cases) {
        CursorSlot& slot = w.Shared<CursorSlot>();
        // The slot is shared by the whole world, so it is reset to keep one case from leaking into
        // the next.
        slot = CursorSlot{};
        slot.kind = c.kind;
        slot.picture = c.picture;
        slot.waitSize = c.waitSize;
        slot.walkSize = c.walkSize;
        slot.placed = c.placed;
        // Set in every case, but it must count only when `placed` is on; otherwise the pointer's
        // (300, 200) holds.
        slot.position = {960, 540};
        // Visibility belongs to the input, not the slot, so the reset above does not restore it.
        w.GetInput().SetCursorVisible(c.visible);
        DrawList list = BuildDrawList(w);
        EXPECT_EQ(list.systemCursor, c.system) << c.what;
        // Checked before the early exit below: the pointer is reported even when no cursor is
        // drawn.
        EXPECT_EQ(list.pointer, (c.placed ? Vec2{960, 540} : Vec2{300, 200})) << c.what;
        bool drawn = !list.items.empty() && list.items.back().kind == DrawKind::Cursor;
        ASSERT_EQ(drawn, !c.item.empty()) << c.what;
        if (!drawn) continue;
        EXPECT_EQ(list.items.back().name, c.item) << c.what;
        EXPECT_EQ(list.items.back().cursor, c.kind) << c.what;
        ExpectRect(list.items.back().rect, c.rect);
    }
}

}  // namespace
