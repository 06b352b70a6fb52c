/*
 * Checks the window's frame drawing by the pixels it leaves. A fixture writes small pictures of
 * known colours into a temporary content folder, draws a draw list through a software renderer,
 * saves the frame as a PNG and reads it back. Each table row pairs an input with spots and the
 * colours wanted there. The first test hands the drawer a single hand-made item, while the second
 * sets up a world's cursor and lets BuildDrawList make the list. Rectangles, the pointer and spots
 * all count y upwards from the bottom of the screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PixelKit.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "support/TempFolder.h"
#include "window/FrameDrawer.h"

using namespace engine;
using pixeltest::Near;
using pixeltest::Picture;
using pixeltest::Show;

namespace {

// No saved picture contains black, so a black spot means that nothing was drawn there.
const SDL_Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

// A content folder with a few known pictures, and frames drawn off-screen
// from it (200x120).
struct Pictures {
    // The pictures and the saved frame live in this folder, so they last as long as the fixture
    // and are shared by the cases of one test.
    testsupport::TempFolder tmp;
    Pictures() {
        // Saving a PNG does not create missing folders, so this comes before the first Save.
        std::filesystem::create_directories(tmp.Path() / "images");
        // 30x30: a 10-pixel red frame round a green middle.
        Save("Frame", 30, 30, [](int x, int y) { return x >= 10 && x < 20 && y >= 10 && y < 20 ? kGreen : kRed; });
        // 20x20: red left half, blue right half.
        Save("Halves", 20, 20, [](int x, int) { return x < 10 ? kRed : kBlue; });
        // One plain colour, so the spots of a fill case depend on the filled shape alone and not
        // on which part of the picture lands there.
        Save("White", 20, 20, [](int, int) { return kWhite; });
    }
    // Asks the callback for the colour of each pixel, with y counted down from the top row as SDL
    // stores it. Alpha is forced to opaque, whatever the colour given. A test may add more
    // pictures before it draws, since Draw makes a new drawer each time.
    void Save(const std::string& name, int w, int h, const std::function<SDL_Color(int, int)>& at) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                SDL_Color c = at(x, y);
                // The pitch is in bytes and may include padding, so it is divided by the 4 bytes
                // of a pixel to step whole rows.
                static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                    0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
            }
        IMG_SavePNG(s, (tmp.Path() / "images" / (name + ".png")).c_str());
        SDL_FreeSurface(s);
    }
    Picture Draw(const DrawList& list) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        {
            // The inner block ends the drawer before the renderer is destroyed. SDL frees a
            // renderer's textures along with it, so a drawer that lived longer could be left
            // holding dead ones.
            window::FrameDrawer drawer(tmp.Path(), /*drawnArrow=*/true);
            drawer.Draw(r, list);
        }
        // SDL may hold draw commands back until the present, so the surface is complete only after
        // this call and must not be saved earlier.
        SDL_RenderPresent(r);
        std::filesystem::path file = tmp.Path() / "frame.png";
        IMG_SavePNG(s, file.c_str());
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
        return Picture(file);
    }
};

struct Spot {
    int x, y;
    SDL_Color want;
};

// The assertion leaves only this function when the frame did not load, so the calling test still
// goes on to its next case.
void ExpectSpots(const Picture& p, const std::vector<Spot>& spots, const std::string& what) {
    ASSERT_TRUE(p.Loaded()) << what;
    for (const Spot& s : spots)
        EXPECT_TRUE(Near(p.At(s.x, s.y), s.want, 8))
            << what << ": at " << s.x << "," << s.y << " " << Show(p.At(s.x, s.y)) << " wanted " << Show(s.want);
}

// Wraps one item in a 200x120 frame, with systemCursor off because these cases look at the item
// alone.
DrawList Screen(DrawItem item) {
    DrawList list;
    list.width = 200;
    list.height = 120;
    list.systemCursor = false;
    list.items.push_back(std::move(item));
    return list;
}

// Sets only what every case needs. The image type keeps its default, which the stretching case
// relies on.
DrawItem PictureItem(const std::string& name, Rect rect) {
    DrawItem i;
    i.kind = DrawKind::Panel;
    i.name = name;
    i.rect = rect;
    return i;
}

// The origin's meaning depends on the method: 0 is left for Horizontal, bottom for Vertical and
// Radial360, and the bottom left corner for Radial90. A Horizontal amount of 0.5 from origin 0
// covers x 40..100, and a Vertical 0.25 covers y 20..40.
DrawItem Filled(FillMethod m, int origin, bool clockwise, float amount) {
    DrawItem i = PictureItem("White", {40, 20, 120, 80});  // x 40..160, y 20..100, centre (100, 60)
    i.imageType = ImageType::Filled;
    i.fillMethod = m;
    i.fillOrigin = origin;
    i.fillClockwise = clockwise;
    i.fill = amount;
    return i;
}

// For each way of filling a rectangle: a known picture drawn so, and the
// pixels that must show it or stay empty.
TEST(FrameDrawer, EachImageKindFillsItsRectangleItsOwnWay) {
    Pictures pics;
    struct Case {
        const char* what;
        DrawItem item;
        std::vector<Spot> spots;
    };
    // Stretching 30 pixels to 120 widens the 10-pixel frame to 40, so x 55 is still red. Sliced,
    // the border stays 10 wide and x 55 is already green.
    DrawItem simple = PictureItem("Frame", {40, 20, 120, 60});
    DrawItem sliced = simple;
    sliced.imageType = ImageType::Sliced;
    sliced.border = {10, 10, 10, 10};
    sliced.tileSize = {30, 30};
    DrawItem squeezed = sliced;  // borders wider than the rectangle share it
    // Two borders of 10 must fit into a width of 10, so each gets 5 and no green middle is left.
    squeezed.rect = {40, 20, 10, 60};
    // A width of 110 holds five whole tiles up to x 140, then half a tile, which shows only its
    // red side up to x 150.
    DrawItem tiled = PictureItem("Halves", {40, 20, 110, 20});
    tiled.imageType = ImageType::Tiled;
    tiled.tileSize = {20, 20};
    // A quarter turn counterclockwise about the bottom left corner (100, 40) moves the box to x
    // 80..100, y 40..120.
    DrawItem turned = PictureItem("White", {100, 40, 80, 20});
    turned.pivot = {0, 0};
    turned.rotation = 90;
    DrawItem turnedBox = turned;  // a placeholder turns the same way
    // No picture is saved under this name, so the drawer falls back to the colour that
    // ColorForName gives.
    turnedBox.name = "Stick";
    DrawItem flipped = Filled(FillMethod::Horizontal, 0, true, 0.5f);
    flipped.flipX = true;
    DrawItem mirrored = PictureItem("Halves", {40, 20, 100, 20});
    mirrored.flipX = true;
    // Unflipped, this quarter covers the bottom left. Red at (130, 40) proves both flips at once:
    // the pie has moved to the right, where the unflipped picture would be blue.
    DrawItem mirroredPie = Filled(FillMethod::Radial360, 0, true, 0.25f);
    mirroredPie.name = "Halves";
    mirroredPie.flipX = true;
    const Case cases[] = {
        {"simple stretches the borders", simple, {{45, 50, kRed}, {55, 50, kRed}, {100, 50, kGreen}}},
        {"sliced keeps the borders",
         sliced,
         {{45, 50, kRed}, {55, 50, kGreen}, {155, 50, kRed}, {145, 50, kGreen}, {100, 25, kRed}, {100, 35, kGreen},
          {100, 75, kRed}, {39, 50, kBlack}}},
        {"sliced too narrow", squeezed, {{42, 50, kRed}, {47, 50, kRed}, {51, 50, kBlack}}},
        {"tiled repeats from the left",
         tiled,
         {{45, 30, kRed}, {55, 30, kBlue}, {65, 30, kRed}, {75, 30, kBlue}, {135, 30, kBlue}, {145, 30, kRed},
          {152, 30, kBlack}}},
        {"horizontal from the left",
         Filled(FillMethod::Horizontal, 0, true, 0.5f),
         {{70, 60, kWhite}, {130, 60, kBlack}}},
        {"horizontal from the right",
         Filled(FillMethod::Horizontal, 1, true, 0.5f),
         {{70, 60, kBlack}, {130, 60, kWhite}}},
        {"a flip mirrors the fill", flipped, {{70, 60, kBlack}, {130, 60, kWhite}}},
        {"a flip mirrors the picture", mirrored, {{45, 30, kBlue}, {135, 30, kRed}}},
        {"a flip mirrors the pie and its picture", mirroredPie, {{130, 40, kRed}, {70, 40, kBlack}}},
        {"vertical from the bottom",
         Filled(FillMethod::Vertical, 0, true, 0.25f),
         {{100, 25, kWhite}, {100, 50, kBlack}}},
        {"vertical from the top", Filled(FillMethod::Vertical, 1, true, 0.25f), {{100, 95, kWhite}, {100, 70, kBlack}}},
        {"a pie from the bottom, clockwise",
         Filled(FillMethod::Radial360, 0, true, 0.25f),
         {{70, 40, kWhite}, {130, 40, kBlack}, {70, 80, kBlack}, {130, 80, kBlack}}},
        {"a pie from the bottom, the other way",
         Filled(FillMethod::Radial360, 0, false, 0.25f),
         {{70, 40, kBlack}, {130, 40, kWhite}, {70, 80, kBlack}}},
        {"three quarters of a pie from the top",
         Filled(FillMethod::Radial360, 2, true, 0.75f),
         {{70, 80, kBlack}, {130, 80, kWhite}, {130, 40, kWhite}, {70, 40, kWhite}}},
        {"a whole pie", Filled(FillMethod::Radial360, 0, true, 1), {{42, 22, kWhite}, {158, 98, kWhite}}},
        {"a quarter pie from the bottom left corner",
         Filled(FillMethod::Radial90, 0, true, 0.5f),
         {{60, 90, kWhite}, {140, 30, kBlack}}},
        {"a half pie from the bottom edge",
         Filled(FillMethod::Radial180, 0, true, 0.5f),
         {{60, 60, kWhite}, {140, 60, kBlack}}},
        {"nothing filled", Filled(FillMethod::Radial360, 0, true, 0), {{100, 60, kBlack}, {70, 40, kBlack}}},
        {"turned about its pivot", turned, {{90, 100, kWhite}, {90, 45, kWhite}, {140, 50, kBlack}}},
        {"a turned placeholder",
         turnedBox,
         {{90, 112, window::ColorForName("Stick")}, {140, 50, kBlack}, {110, 50, kBlack}}},
    };
    for (const Case& c : cases) ExpectSpots(pics.Draw(Screen(c.item)), c.spots, c.what);
}

// The pointer as the draw list asks for it: the arrow, a picture of the
// game's, the wait or walk cursor at their sizes, or nothing.
TEST(FrameDrawer, EachCursorShowsAtThePointer) {
    Pictures pics;
    pics.Save("leaf", 20, 20, [](int, int) { return kGreen; });
    struct Case {
        const char* what;
        CursorKind kind;
        std::string picture;
        float size;
        bool visible;
        // When true the cursor stands at the slot's own position, otherwise at the pointer.
        bool placed;
        std::vector<Spot> spots;
    };
    // These cursors have no picture in the folder, so their placeholder colours are what the spots
    // look for.
    const SDL_Color wait = window::ColorForName("WaitCursor"), walk = window::ColorForName("WalkCursor");
    const Case cases[] = {
        {"the arrow, its tip on the pointer", CursorKind::Normal, "", 0, true, false,
         {{102, 50, kWhite}, {95, 50, kBlack}, {102, 65, kBlack}}},
        {"no arrow while hidden", CursorKind::Normal, "", 0, false, false, {{102, 50, kBlack}}},
        {"a custom picture hangs from its hot spot", CursorKind::Custom, "leaf", 20, true, false,
         {{110, 50, kGreen}, {110, 65, kBlack}}},
        {"the wait cursor round the pointer", CursorKind::Wait, "", 40, true, false,
         {{83, 43, wait}, {117, 77, wait}, {77, 43, kBlack}}},
        {"the wait cursor at size 0", CursorKind::Wait, "", 0, true, false, {{83, 43, kBlack}, {100, 60, kBlack}}},
        {"the walk cursor at the controller's place", CursorKind::Walk, "", 32, true, true,
         {{47, 17, walk}, {83, 43, kBlack}}},
        {"no walk cursor while hidden", CursorKind::Walk, "", 32, false, true, {{47, 17, kBlack}}},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no cursor state carries over from the one before.
        World w;
        w.GetScreen().width = 200;
        w.GetScreen().height = 120;
        w.GetInput().QueuePointerMove({100, 60});
        // The pointer move is only queued until a step takes it in, so this must run before the
        // list is built.
        w.Step();
        CursorSlot& slot = w.Shared<CursorSlot>();
        slot.kind = c.kind;
        slot.picture = c.picture;
        slot.size = slot.waitSize = slot.walkSize = c.size;
        slot.placed = c.placed;
        // Set in every case, though only the walk cases are placed. A wait cursor of size 40
        // wrongly drawn here would cover x 40..80, y 10..50 and so the spot (77, 43), which must
        // stay black.
        slot.position = {60, 30};
        w.GetInput().SetCursorVisible(c.visible);
        ExpectSpots(pics.Draw(BuildDrawList(w)), c.spots, c.what);
    }
}

}  // namespace
