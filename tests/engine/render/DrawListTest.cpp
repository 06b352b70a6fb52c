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
    const Sprite& AddSprite(const std::string& name, Vec2 size) {
        auto s = std::make_unique<Sprite>();
        s->name = name;
        s->size = size;
        return w.Assets().Add(std::move(s));
    }
    Camera& MainCamera(Vec3 at, float viewSize) {
        Object& o = w.CreateObject("Main Camera");
        o.transform.position = at;
        auto& c = o.Attach<Camera>();
        c.viewSize = viewSize;
        return c;
    }
    SpriteRenderer& SpriteAt(const std::string& name, const Sprite& s, Vec3 at, int order,
                             const std::string& layer = "Default") {
        Object& o = w.CreateObject(name);
        o.transform.position = at;
        auto& r = o.Attach<SpriteRenderer>();
        r.sprite = &s;
        r.drawOrder = order;
        r.drawLayer = layer;
        return r;
    }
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
    const Sprite& leaf = AddSprite("leaf_0", {200, 100});  // 2 x 1 units, pivot in the middle
    SpriteAt("front", leaf, {1, 1, 0}, 5, "Foreground");
    SpriteAt("high", leaf, {0, 0, 0}, 3);
    SpriteAt("low", leaf, {-2, 0, 0}, -1);
    SpriteAt("hidden", leaf, {0, 0, 0}, 0).GetObject().SetLive(false);
    SpriteAt("back", leaf, {0, 0, 0}, 99, "Background");
    w.Step();
    DrawList list = BuildDrawList(w);
    EXPECT_TRUE(list.hasCamera);
    EXPECT_EQ(list.background, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"back", "low", "high", "front"}));
    ExpectRect(list.items[2].rect, {860, 490, 200, 100});
    ExpectRect(list.items[3].rect, {960, 590, 200, 100});
    EXPECT_EQ(list.items[2].name, "leaf_0");
    EXPECT_EQ(list.items[2].kind, DrawKind::Sprite);
    // The camera moves: everything shifts the other way.
    cam.GetObject().transform.position = {1, 0, -10};
    ExpectRect(BuildDrawList(w).items[2].rect, {760, 490, 200, 100});
}

TEST_F(DrawListWorld, WithoutACameraTheWorldIsInScreenPixels) {
    auto& leaf = SpriteAt("leaf", AddSprite("leaf_0", {128, 64}), {300, 200, 0}, 0);
    leaf.GetObject().transform.scale = {0.5f, 0.5f, 1};
    DrawList list = BuildDrawList(w);
    EXPECT_FALSE(list.hasCamera);
    ASSERT_EQ(list.items.size(), 1u);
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
    ImageBox("off", nullptr, {0, 0}, {50, 50}).GetObject().SetLive(false);
    ImageBox("disabled", nullptr, {0, 0}, {50, 50}).SetEnabled(false);
    Object& view = BoxObject("view", nullptr, {600, 600}, {100, 100});
    view.Attach<ClipMask>();
    ImageBox("row", &view, {-50, 50}, {300, 20});
    w.Step();
    DrawList list = BuildDrawList(w);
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
    off.Attach<Canvas>().SetEnabled(false);
    ImageBox("ghost", &off, {0, 0}, {10, 10});
    // Listed first, drawn last: the higher order wins whatever the hierarchy says.
    canvas->SetDrawOrder(1);
    w.Step();
    EXPECT_EQ(Paths(BuildDrawList(w)), (std::vector<std::string>{"Canvas/under", "Top/over"}));
    canvas->SetDrawOrder(9);
    EXPECT_EQ(Paths(BuildDrawList(w)), (std::vector<std::string>{"Top/over", "Canvas/under"}));
}

TEST_F(DrawListWorld, TheCursorSlotPutsThePictureAtThePointer) {
    EXPECT_TRUE(BuildDrawList(w).systemCursor);
    auto& slot = w.Shared<CursorSlot>();
    slot.picture = "cursor_leaf";
    slot.size = 32;
    slot.clickOffset = {4, 2};
    MoveTo({300, 200});
    DrawList list = BuildDrawList(w);
    EXPECT_FALSE(list.systemCursor);
    ASSERT_FALSE(list.items.empty());
    const DrawItem& c = list.items.back();
    EXPECT_EQ(c.kind, DrawKind::Cursor);
    EXPECT_EQ(c.name, "cursor_leaf");
    // The hot spot sits on the pointer: the picture hangs down and left of it.
    ExpectRect(c.rect, {296, 170, 32, 32});
}

}  // namespace
