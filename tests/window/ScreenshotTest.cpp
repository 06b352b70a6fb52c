/*
 * Draws worlds into PNG files and reads the pixels back to see that things lie where their layout
 * puts them. The first tests build a small interface through SmallScene and Build, write it with
 * WriteScreenshot and sample it as a Picture. The GameShots tests run scenario text through the
 * runner instead and keep a draw list for each screenshot, so that a test can look up an item's
 * rectangle and then check the pixels there.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "PixelKit.h"
#include "app/runner/Runner.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Text.h"
#include "support/TempFolder.h"
#include "window/FrameDrawer.h"
#include "window/Screenshot.h"

using namespace engine;
using pixeltest::Near;
using pixeltest::Picture;
using pixeltest::Show;

namespace {

// A small interface drawn straight from a world: a red panel, a hidden blue
// one, a green text.
struct SmallScene {
    World w;
    Object* canvasObj;
    explicit SmallScene(int width, int height) {
        w.GetScreen().width = width;
        w.GetScreen().height = height;
        w.GetScreen().safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
        canvasObj = &w.CreateObject("Canvas");
        auto& c = canvasObj->Attach<Canvas>();
        c.SetDesignSize({320, 180});
        c.SetWidthHeightBlend(0.5f);
    }
    // One anchor serves as both anchors and as the pivot, so the box hangs by the corner named and
    // SizeOffset is its whole size. The label with anchor {1, 0}, offset {-10, 10} and size {120,
    // 40} covers x 190 to 310 and y 10 to 50 on a 320 x 180 screen.
    Object& Box(const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
        Object& o = w.CreateObject(name, canvasObj);
        auto& rt = o.Attach<LayoutRect>();
        rt.SetAnchorMin(anchor);
        rt.SetAnchorMax(anchor);
        rt.SetPivot(anchor);
        rt.SetSizeOffset(size);
        rt.SetAnchorOffset(pos);
        return o;
    }
};

const SDL_Color kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255};

void Build(SmallScene& s) {
    s.Box("panel", {0, 0}, {20, 20}, {100, 60}).Attach<Image>().SetColor({1, 0, 0, 1});
    // Were it drawn, it would cover x 230 to 310 and y 130 to 170, clear of the panel and the
    // label, so blue pixels can only come from it.
    Object& hidden = s.Box("hidden", {1, 1}, {-10, -10}, {80, 40});
    hidden.Attach<Image>().SetColor({0, 0, 1, 1});
    hidden.SetLive(false);
    auto& t = s.Box("label", {1, 0}, {-10, 10}, {120, 40}).Attach<Text>();
    t.SetText("Ant");
    t.SetFontSize(24);
    t.SetColor({0, 1, 0, 1});
    s.w.Step();
}

TEST(Screenshot, PanelWhereItShouldBeTextInItsColourNothingForAHiddenObject) {
    testsupport::TempFolder tmp;
    SmallScene s(320, 180);
    Build(s);
    // The empty string is what a good write returns; on anything else the test stops before it
    // reads the picture.
    ASSERT_EQ(window::WriteScreenshot(s.w, tmp.Path() / "shot.png"), "");
    Picture p(tmp.Path() / "shot.png");
    ASSERT_TRUE(p.Loaded());
    ASSERT_EQ(p.Width(), 320);
    ASSERT_EQ(p.Height(), 180);
    // The panel fills exactly its rectangle: 20..119 x 20..79.
    for (auto [x, y] : {std::pair{20, 20}, {119, 79}, {70, 50}}) EXPECT_TRUE(Near(p.At(x, y), kRed)) << x << "," << y;
    for (auto [x, y] : {std::pair{19, 50}, {120, 50}, {70, 19}, {70, 80}})
        EXPECT_TRUE(Near(p.At(x, y), kBlack)) << x << "," << y << " " << Show(p.At(x, y));
    int blue = 0, greenIn = 0, greenOut = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            SDL_Color c = p.At(x, y);
            if (c.b > 100 && c.r < 50 && c.g < 50) ++blue;
            // The condition picks which counter to raise: the label's rectangle is x 190 to 309
            // and y 10 to 49. Faint edges of the letters, with green at 100 or less, count in
            // neither.
            if (c.g > 100 && c.r < 80 && c.b < 80) (x >= 190 && x < 310 && y >= 10 && y < 50 ? greenIn : greenOut)++;
        }
    EXPECT_EQ(blue, 0) << "the hidden panel was drawn";
    EXPECT_GT(greenIn, 40) << "the text's pixels are missing";
    EXPECT_EQ(greenOut, 0) << "text drawn outside its rectangle";
}

// A corner panel stays in its corner and keeps its share of the screen
// whatever the shape of the screen.
TEST(Screenshot, AspectLayouts) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{320, 180}, Case{240, 180}}) {
        testsupport::TempFolder tmp;
        SmallScene s(c.w, c.h);
        Build(s);
        auto* rt = s.w.FindAll<LayoutRect>()[0];
        Rect r = rt->GetScreenRect();
        ASSERT_EQ(window::WriteScreenshot(s.w, tmp.Path() / "shot.png"), "");
        Picture p(tmp.Path() / "shot.png");
        ASSERT_TRUE(p.Loaded());
        ASSERT_EQ(p.Width(), c.w);
        // The samples keep a pixel or two away from the edges, since at 4:3 the rectangle may end
        // between pixels and the casts cut off the fraction. At 320 x 180 they are (21, 21) and
        // (118, 78) inside and (121, 81) outside.
        EXPECT_TRUE(Near(p.At(static_cast<int>(r.x) + 1, static_cast<int>(r.y) + 1), kRed)) << c.w << "x" << c.h;
        EXPECT_TRUE(Near(p.At(static_cast<int>(r.x + r.width) - 2, static_cast<int>(r.y + r.height) - 2), kRed));
        EXPECT_TRUE(Near(p.At(static_cast<int>(r.x + r.width) + 1, static_cast<int>(r.y + r.height) + 1), kBlack));
        // At 4:3 the canvas scales by the blend of both sides: smaller than at 16:9.
        if (c.w == 240) {
            // Width gives 240 / 320 = 0.75 and height 180 / 180 = 1; the blend lies between, so
            // the panel is narrower than its 100 design units.
            EXPECT_LT(r.width, 100);
        } else {
            EXPECT_FLOAT_EQ(r.width, 100);
        }
    }
}

// The small scene against a stored picture, within a tolerance for font
// smoothing. BRAMBLEON_WRITE_REFERENCES=1 writes it anew.
TEST(Screenshot, MatchesTheStoredReference) {
    testsupport::TempFolder tmp;
    SmallScene s(160, 90);
    Build(s);
    std::filesystem::path ref = std::filesystem::path(BRAMBLEON_TEST_DATA) / "small_scene_160x90.png";
    std::filesystem::path out = tmp.Path() / "shot.png";
    ASSERT_EQ(window::WriteScreenshot(s.w, out), "");
    // Any value of the variable will do, even 0, as only its presence is tested. The copy comes
    // before the comparison, so a writing run compares the picture with itself.
    if (std::getenv("BRAMBLEON_WRITE_REFERENCES")) std::filesystem::copy_file(out, ref, std::filesystem::copy_options::overwrite_existing);
    Picture got(out), want(ref);
    ASSERT_TRUE(got.Loaded());
    ASSERT_TRUE(want.Loaded()) << ref;
    ASSERT_EQ(got.Width(), want.Width());
    ASSERT_EQ(got.Height(), want.Height());
    int off = 0;
    for (int y = 0; y < got.Height(); ++y)
        for (int x = 0; x < got.Width(); ++x)
            if (!Near(got.At(x, y), want.At(x, y), 24)) ++off;
    // At 160 x 90 there are 14400 pixels, so up to 72 may differ by more than 24 in some channel.
    EXPECT_LE(off, got.Width() * got.Height() / 200) << off << " pixels differ";
}

TEST(Screenshot, PlaceholderColourIsTheNamesOwn) {
    EXPECT_EQ(window::ColorForName("AntIdle_0").r, window::ColorForName("AntIdle_0").r);
    SDL_Color a = window::ColorForName("AntIdle_0"), b = window::ColorForName("AntIdle_1");
    EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b);
}

// The game itself, through the runner's `screenshot` line.
struct GameShots : ::testing::Test {
    testsupport::TempFolder tmp;
    std::vector<DrawList> lists;  // what each screenshot drew

    int Play(const std::string& body) {
        app::RunnerOptions o;
        o.content = BRAMBLEON_CONTENT_DIR;
        o.quiet = true;
        o.screenshot = [this](World& w, const std::filesystem::path& f) {
            // The list is built just before the picture from the same world, so lists[n] tells
            // what the n-th shot, counted from 0, had to draw.
            lists.push_back(BuildDrawList(w));
            return window::WriteScreenshot(w, f);
        };
        std::ostringstream out, err;
        int status = app::RunScenarioText(o, body, (tmp.Path() / "shots.scn").string(), out, err);
        EXPECT_EQ(err.str(), "");
        return status;
    }
    // Matches the end of the path, so "Ant/Sprite" also finds "Menu/Ant/Sprite", and the first hit
    // wins. No hit gives null; a shot that was not taken makes at() throw. The pointer goes into
    // lists, so don't call Play again while holding it.
    const DrawItem* Item(size_t shot, const std::string& pathEnd) {
        for (auto& i : lists.at(shot).items)
            if (i.path.size() >= pathEnd.size() && i.path.compare(i.path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
                return &i;
        return nullptr;
    }
};

TEST_F(GameShots, TheMenuPanelOpensOverTheLocationWithTheAnt) {
    ASSERT_EQ(Play("pref IntroWasShowed int 1\nload 1_LOCATION\nframes 2\nglobal 21 true\nglobal 34 true\nlocal 8 true\n"
                   "frames 2\nscreenshot before.png\n"
                   "key Escape\nframes 1\nexpect active pausePanel\nscreenshot menu.png\n"),
              0);
    ASSERT_EQ(lists.size(), 2u);
    Picture before(tmp.Path() / "before.png"), menu(tmp.Path() / "menu.png");
    ASSERT_TRUE(before.Loaded() && menu.Loaded());
    EXPECT_EQ(menu.Width(), 1920);
    EXPECT_EQ(menu.Height(), 1080);
    // The ant is drawn as its frame before the panel comes; the panel is not there yet.
    const DrawItem* ant = Item(0, "Ant/Sprite");
    ASSERT_NE(ant, nullptr);
    EXPECT_EQ(ant->kind, DrawKind::Sprite);
    // No picture for the frame in this content: a placeholder in the frame name's colour.
    SDL_Color hue = window::ColorForName(ant->name);
    EXPECT_TRUE(Near(before.At(static_cast<int>(ant->rect.x) + 4, static_cast<int>(ant->rect.y) + 4), hue, 4))
        << Show(before.At(static_cast<int>(ant->rect.x) + 4, static_cast<int>(ant->rect.y) + 4)) << " " << Show(hue);
    EXPECT_EQ(Item(0, "pausePanel"), nullptr);
    const DrawItem* panel = Item(1, "pausePanel");
    ASSERT_NE(panel, nullptr);
    // Inside the panel the picture changed; the pixels follow the panel's rectangle.
    Vec2 c = panel->rect.Center();
    int changed = 0;
    // Five steps each way give 25 samples, and more than half, at least 13, must have changed.
    for (int dx = -40; dx <= 40; dx += 20)
        for (int dy = -40; dy <= 40; dy += 20) {
            int x = static_cast<int>(c.x) + dx, y = static_cast<int>(c.y) + dy;
            if (!Near(before.At(x, y), menu.At(x, y), 2)) ++changed;
        }
    EXPECT_GT(changed, 12);
}

TEST_F(GameShots, AGoalCardIsPresented) {
    ASSERT_EQ(Play("pref IntroWasShowed int 1\npref CurrentGoalIndex int 4\nload 2_LOCATION\nframes 2\n"
                   "global 41 true\nrun 0.5\nscreenshot before.png\nhook StartGoal 4\nframes 1\nrun 1.5\n"
                   "expect active completePanel\nscreenshot goal.png\n"),
              0);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(Item(0, "completePanel"), nullptr);
    size_t under = 0;
    // Counts the panel and everything below it, since the name may stand anywhere in the path;
    // Item would see only a path that ends in it.
    for (auto& i : lists[1].items) under += i.path.find("completePanel") != std::string::npos;
    EXPECT_GT(under, 0u);
    Picture before(tmp.Path() / "before.png"), goal(tmp.Path() / "goal.png");
    ASSERT_TRUE(before.Loaded() && goal.Loaded());
    int changed = 0;
    // A grid of 64 by 36 points, 2304 in all, over a picture taken to be 1920 x 1080.
    for (int y = 0; y < 1080; y += 30)
        for (int x = 0; x < 1920; x += 30) changed += !Near(before.At(x, y), goal.At(x, y), 2);
    EXPECT_GT(changed, 50);
}

}  // namespace
