/*
 * Turns an engine draw list into SDL calls, item by item in list order, so later items cover
 * earlier ones. Each item is dispatched by kind: images are cut into rectangular pieces or a
 * radial fan, and text goes through one label routine. Engine coordinates run up from the bottom
 * left, so y is flipped against the list's height on the way to SDL. Pictures and laid-out texts
 * are cached as textures of one renderer and dropped when another is used, while fonts last as
 * long as the drawer.
 */
#include "window/FrameDrawer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace window {

namespace {

const char* const kLatinFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kCjkFonts[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};

// Clamping comes first so the cast can't overflow: 0.5 gives 128, and 1.7 gives 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(engine::Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Screen rectangles have their origin bottom left; SDL's is top left.
SDL_Rect Flip(const engine::Rect& r, int height) {
    // Edges are rounded, not the width, so neighbours sharing an edge still meet: 0..10.5 and
    // 10.5..21 become 0..11 and 11..21. A very thin rectangle can end up with no width.
    int x0 = static_cast<int>(std::lround(r.x)), x1 = static_cast<int>(std::lround(r.x + r.width));
    // The upper edge becomes the smaller y: in a height of 100, a rectangle at y 10 that is 20
    // high spans 70 to 90.
    int y0 = static_cast<int>(std::lround(static_cast<float>(height) - (r.y + r.height)));
    int y1 = static_cast<int>(std::lround(static_cast<float>(height) - r.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

// A point of an item turned with it, about its pivot.
engine::Vec2 Turned(const engine::DrawItem& item, engine::Vec2 p) {
    if (item.rotation == 0) return p;
    // The pivot is a fraction of the rectangle, so (0.5, 0.5) turns the point about the middle.
    engine::Vec2 at{item.rect.x + item.pivot.x * item.rect.width, item.rect.y + item.pivot.y * item.rect.height};
    return engine::Rotate(p - at, item.rotation) + at;
}

// Where the ray from `c` (in the unit square) at `degrees` leaves the square.
engine::Vec2 SquareExit(engine::Vec2 c, float degrees) {
    float r = degrees * engine::kPi / 180.f;
    float dx = std::cos(r), dy = std::sin(r);
    // `t` becomes the distance to the nearer of the walls the ray heads for. From (0.5, 0.5) at 0
    // degrees it is 0.5, which gives (1, 0.5). From (0, 0) at 90 degrees, cos is a tiny non-zero
    // number; without the threshold it could give a distance of 0 and leave the point stuck in the
    // corner.
    float t = 1e9f;
    // Nearly-parallel rays along an edge never leave through that edge.
    if (std::abs(dx) > 1e-5f) t = std::min(t, ((dx > 0 ? 1.f : 0.f) - c.x) / dx);
    if (std::abs(dy) > 1e-5f) t = std::min(t, ((dy > 0 ? 1.f : 0.f) - c.y) / dy);
    return {std::clamp(c.x + t * dx, 0.f, 1.f), std::clamp(c.y + t * dy, 0.f, 1.f)};
}

// The pie a radial fill shows, in the unit square: its centre, then the
// edge from the start of the sweep to its end, through every corner it passes.
std::vector<engine::Vec2> RadialPie(engine::FillMethod method, int origin, bool clockwise, float amount) {
    using engine::FillMethod;
    // `%` keeps the sign, so the second step is what brings -1 to 3 and keeps the table lookups in
    // range.
    origin = ((origin % 4) + 4) % 4;
    engine::Vec2 centre;
    float start = 0, total = 360;
    // Angles are in degrees and grow counterclockwise with y up, so a clockwise sweep counts down.
    float dir = clockwise ? -1.f : 1.f;
    switch (method) {
        case FillMethod::Radial90: {
            // From a corner (bottom left, top left, top right, bottom right).
            static const engine::Vec2 corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            centre = corners[origin];
            total = 90;
            // Both directions cover the same quarter from opposite ends: at origin 0, clockwise
            // runs from 90 to 0 and counterclockwise from 0 to 90.
            start = 90.f - 90.f * static_cast<float>(origin) - (clockwise ? 0.f : 90.f);
            break;
        }
        case FillMethod::Radial180: {
            // From the middle of an edge (bottom, left, top, right).
            static const engine::Vec2 edges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            centre = edges[origin];
            total = 180;
            // Likewise for the half: at origin 0, clockwise runs from 180 to 0 and
            // counterclockwise from 0 to 180.
            start = 180.f - 90.f * static_cast<float>(origin) - (clockwise ? 0.f : 180.f);
            break;
        }
        default:
            // From the centre, starting towards the bottom, right, top or left.
            centre = {0.5f, 0.5f};
            start = -90.f + 90.f * static_cast<float>(origin);
            break;
    }
    float sweep = std::clamp(amount, 0.f, 1.f) * total;
    std::vector<engine::Vec2> pie;
    if (sweep <= 0) return pie;
    pie.push_back(centre);
    pie.push_back(SquareExit(centre, start));
    // Corners inside the sweep must become points of the outline, or a triangle would cut straight
    // across them. A half fill from the centre, origin 0, clockwise, starts at -90 and meets
    // corners 45 and 135 degrees along, giving the centre, (0.5, 0), (0, 0), (0, 1) and (0.5, 1).
    std::vector<float> passed;
    for (engine::Vec2 k : {engine::Vec2{0, 0}, engine::Vec2{1, 0}, engine::Vec2{1, 1}, engine::Vec2{0, 1}}) {
        engine::Vec2 d = k - centre;
        // A quarter pie has its centre on a corner, which has no direction from itself.
        if (d.Length() < 1e-6f) continue;
        float a = std::atan2(d.y, d.x) * 180.f / engine::kPi;
        float rel = std::fmod((a - start) * dir, 360.f);
        if (rel < 0) rel += 360;
        // The margins leave out corners that coincide with the start or end, since those points
        // are added on their own.
        if (rel > 1e-3f && rel < sweep - 1e-3f) passed.push_back(rel);
    }
    // The fan needs its points in sweep order, while the corners were visited in a fixed one.
    std::sort(passed.begin(), passed.end());
    for (float rel : passed) pie.push_back(SquareExit(centre, start + dir * rel));
    pie.push_back(SquareExit(centre, start + dir * sweep));
    return pie;
}

// Decides which font family a text needs. One wide character is enough to send the whole string to
// the CJK font.
bool HasWideGlyphs(const std::string& s) {
    // Any code point from U+2E80 on (CJK, kana, hangul) takes three bytes or more in UTF-8.
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Lead bytes from 0xF0 start four-byte sequences, which lie beyond U+FFFF. Continuation
        // bytes stay below 0xC0, so they match neither test.
        if (c >= 0xF0) return true;
        if (c >= 0xE0 && i + 1 < s.size()) {
            // Two bytes are enough, because 0x2E80 is a multiple of 64 and the third byte only
            // adds the low six bits. E4 B8 gives 0x4E00, which is wide; E2 80, the start of a
            // curly quote, gives 0x2000, which is not.
            unsigned cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6);
            if (cp >= 0x2E80) return true;
        }
    }
    return false;
}

}  // namespace

SDL_Color ColorForName(const std::string& name) {
    // FNV-1a, then a bright-enough colour from three bytes of it.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Seven bits plus 64 keep each channel within 64..191, lighter than the dark outline and name
    // drawn on it when the tint is white.
    return {static_cast<uint8_t>(64 + (h & 0x7F)), static_cast<uint8_t>(64 + ((h >> 8) & 0x7F)),
            static_cast<uint8_t>(64 + ((h >> 16) & 0x7F)), 255};
}

// What one Draw call passes to its helpers; `height` is the list's and serves the y flips.
struct FrameDrawer::Target {
    SDL_Renderer* renderer;
    int height;
};

FrameDrawer::FrameDrawer(std::filesystem::path contentDir, bool drawnArrow)
    : contentDir_(std::move(contentDir)), drawnArrow_(drawnArrow) {
    if (!TTF_WasInit()) TTF_Init();
}

FrameDrawer::~FrameDrawer() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    DropTextures();
}

// The textures belong to `picturesOf_`, which must still exist at this point, because destroying
// an SDL renderer frees its textures too.
void FrameDrawer::DropTextures() {
    for (auto& [name, t] : pictures_)
        if (t) SDL_DestroyTexture(t);
    pictures_.clear();
    // No null check is needed here, as Label stores an entry only once its texture exists.
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

TTF_Font* FrameDrawer::FontFor(const std::string& text, int size) {
    int script = HasWideGlyphs(text) ? 1 : 0;
    // The clamp also bounds how many sizes the font cache can hold for each script.
    size = std::clamp(size, 4, 400);
    auto key = std::make_pair(script, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    for (const char* path : script ? kCjkFonts : kLatinFonts)
        if ((font = TTF_OpenFont(path, size))) break;
    // A failure is stored as null too, so a missing font file is not tried again for every label.
    fonts_[key] = font;
    return font;
}

SDL_Texture* FrameDrawer::PictureFor(SDL_Renderer* renderer, const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    SDL_Texture* tex = nullptr;
    std::filesystem::path file = contentDir_ / "images" / (name + ".png");
    // With an error code, a failed file check counts as no picture instead of throwing.
    std::error_code ec;
    if (!name.empty() && std::filesystem::is_regular_file(file, ec)) tex = IMG_LoadTexture(renderer, file.c_str());
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Null is remembered as well, so a missing file is looked up once. A PNG added later shows up
    // only after the textures are dropped.
    pictures_[name] = tex;
    return tex;
}

void FrameDrawer::Draw(SDL_Renderer* renderer, const engine::DrawList& list) {
    if (renderer != picturesOf_) {  // textures belong to one renderer
        DropTextures();
        picturesOf_ = renderer;
    }
    // This runs before the items are drawn, so one frame may push the cache past the limit and the
    // next Draw empties it.
    if (texts_.size() > 2048) {  // a text that changes every frame (a counter) must not pile up
        for (auto& [key, tx] : texts_) SDL_DestroyTexture(tx.texture);
        texts_.clear();
    }
    Target t{renderer, list.height};
    SDL_RenderSetClipRect(renderer, nullptr);
    // Without a camera the frame starts black. Only the colour of the background is used; the
    // clear is opaque.
    SDL_Color bg = list.hasCamera ? ToSdl(list.background) : SDL_Color{0, 0, 0, 255};
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const engine::DrawItem& item : list.items) {
        if (item.clipped) {
            SDL_Rect clip = Flip(item.clip, list.height);
            // Tested after rounding, so a clip from 10.0 to 10.3 counts as empty and its item is
            // skipped.
            if (clip.w <= 0 || clip.h <= 0) continue;
            SDL_RenderSetClipRect(renderer, &clip);
        }
        Item(t, item);
        // Lifted again so that the next item and the drawn arrow are not cut by it.
        if (item.clipped) SDL_RenderSetClipRect(renderer, nullptr);
    }
    // The drawn arrow comes after the items and so lies on top. The window's pointer is told only
    // of changes; the stored state starts at -1, so the first frame with video running sets it,
    // and until then nothing is recorded.
    if (drawnArrow_) {
        if (list.systemCursor) Arrow(t, list.pointer);
    } else if (int shown = list.systemCursor ? 1 : 0; shown != systemArrowShown_ && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        systemArrowShown_ = shown;
    }
}

// The system's arrow as a picture: white with a dark edge, its tip on the pointer.
void FrameDrawer::Arrow(Target& t, engine::Vec2 tip) {
    float x = tip.x, y = static_cast<float>(t.height) - tip.y;
    // Offsets run downwards, as y is already flipped. The eighth point repeats the tip to close
    // the outline, which is why the fill needs only seven vertices.
    SDL_FPoint outline[] = {{x, y}, {x, y + 21}, {x + 5, y + 16}, {x + 9, y + 24}, {x + 12, y + 22},
                            {x + 8, y + 15}, {x + 15, y + 15}, {x, y}};
    SDL_Vertex v[7];
    for (int i = 0; i < 7; ++i) v[i] = {outline[i], {255, 255, 255, 255}, {0, 0}};
    // The arrow's head and its tail, as triangles.
    const int idx[] = {0, 1, 2, 0, 2, 5, 0, 5, 6, 2, 3, 4, 2, 4, 5};
    SDL_RenderGeometry(t.renderer, nullptr, v, 7, idx, static_cast<int>(std::size(idx)));
    SDL_SetRenderDrawColor(t.renderer, 20, 20, 20, 255);
    SDL_RenderDrawLinesF(t.renderer, outline, static_cast<int>(std::size(outline)));
}

// Draws the parts of one image, each from the texture or, without one, as flat colour. All parts
// turn about the item's pivot, so a sliced or tiled image moves as one.
void FrameDrawer::Pieces(Target& t, const engine::DrawItem& item, const std::vector<Piece>& pieces,
                         SDL_Texture* tex, SDL_Color c, bool outline) {
    int texW = 0, texH = 0;
    if (tex) {
        SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
        // The texture is cached and shared between items, so the tint has to be set on each use.
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
    }
    const engine::Rect& box = item.rect;
    int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
    engine::Vec2 pivot{box.x + item.pivot.x * box.width, box.y + item.pivot.y * box.height};
    // Each piece is copied because flipping moves it. In a box at x 10 and 100 wide, a part
    // covering 10..40 lands on 80..110.
    for (Piece p : pieces) {
        // A flipped image mirrors where its parts go as well as the parts.
        if (item.flipX) p.dst.x = 2 * box.x + box.width - (p.dst.x + p.dst.width);
        if (item.flipY) p.dst.y = 2 * box.y + box.height - (p.dst.y + p.dst.height);
        SDL_Rect r = Flip(p.dst, t.height);
        if (r.w <= 0 || r.h <= 0) continue;
        // SDL counts the turning point from the top left of the target rectangle, so it differs
        // for each piece.
        SDL_Point centre{static_cast<int>(std::lround(pivot.x)) - r.x,
                         static_cast<int>(std::lround(static_cast<float>(t.height) - pivot.y)) - r.y};
        if (tex) {
            // Picture rows run from the top while v runs from the bottom, so v1 gives the upper
            // edge. For v 0.25..1 in a 64-pixel picture, the source rows are 0 to 48.
            SDL_Rect src{static_cast<int>(std::lround(p.u0 * static_cast<float>(texW))),
                         static_cast<int>(std::lround((1 - p.v1) * static_cast<float>(texH))), 0, 0};
            src.w = static_cast<int>(std::lround(p.u1 * static_cast<float>(texW))) - src.x;
            src.h = static_cast<int>(std::lround((1 - p.v0) * static_cast<float>(texH))) - src.y;
            // A thin part can round to no source pixels at all.
            if (src.w <= 0 || src.h <= 0) continue;
            // SDL turns clockwise for positive angles, hence the minus sign.
            SDL_RenderCopyEx(t.renderer, tex, &src, &r, -item.rotation, item.rotation != 0 ? &centre : nullptr,
                             static_cast<SDL_RendererFlip>(flip));
            continue;
        }
        engine::Vec2 corners[] = {Turned(item, {p.dst.x, p.dst.y}), Turned(item, {p.dst.x + p.dst.width, p.dst.y}),
                                  Turned(item, {p.dst.x + p.dst.width, p.dst.y + p.dst.height}),
                                  Turned(item, {p.dst.x, p.dst.y + p.dst.height})};
        // The fifth point repeats the first so the outline closes.
        SDL_FPoint at[5];
        for (int i = 0; i < 4; ++i) at[i] = {corners[i].x, static_cast<float>(t.height) - corners[i].y};
        at[4] = at[0];
        // A filled rectangle can't be turned in SDL, so a rotated one becomes two triangles.
        if (item.rotation == 0) {
            Box(t, r, c);
        } else if (c.a > 0) {
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = {at[i], c, {0, 0}};
            const int idx[] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(t.renderer, nullptr, v, 4, idx, 6);
        }
        if (outline) {
            // The outline takes the box's alpha and fades along with it.
            SDL_SetRenderDrawColor(t.renderer, 20, 20, 20, c.a);
            if (item.rotation == 0)
                SDL_RenderDrawRect(t.renderer, &r);
            else
                SDL_RenderDrawLinesF(t.renderer, at, 5);
        }
    }
}

void FrameDrawer::Fan(Target& t, const engine::DrawItem& item, const std::vector<FanPoint>& fan, SDL_Texture* tex,
                      SDL_Color c) {
    // An empty pie, from a fill of zero, ends here as well.
    if (fan.size() < 3 || c.a == 0) return;
    const engine::Rect& box = item.rect;
    std::vector<SDL_Vertex> v;
    v.reserve(fan.size());
    for (const FanPoint& f : fan) {
        // Only the position is mirrored; u and v stay with their point, so the picture flips along
        // with the shape.
        float x = f.x, y = f.y;
        if (item.flipX) x = 2 * box.x + box.width - x;
        if (item.flipY) y = 2 * box.y + box.height - y;
        engine::Vec2 p = Turned(item, {x, y});
        // SDL refuses the whole fan for a picture point a rounding outside 0..1.
        float u = std::clamp(f.u, 0.f, 1.f), w = std::clamp(1 - f.v, 0.f, 1.f);
        v.push_back({{p.x, static_cast<float>(t.height) - p.y}, c, {u, w}});
    }
    std::vector<int> idx;
    // Every triangle shares point 0: five points give (0,1,2), (0,2,3) and (0,3,4).
    for (size_t i = 1; i + 1 < fan.size(); ++i)
        idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    // Pieces may have left another item's tint on this cached texture; white at full alpha makes
    // it neutral.
    if (tex) {  // the vertices carry the tint
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(t.renderer, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// An image, a sprite or a cursor picture in its rectangle: whole, sliced,
// tiled or filled; the content's picture when there is one, else the
// placeholder (or a backdrop's plain colour).
void FrameDrawer::Image(Target& t, const engine::DrawItem& item) {
    using engine::FillMethod;
    using engine::ImageType;
    SDL_Color c = ToSdl(item.color);
    const engine::Rect& box = item.rect;
    // An empty name gives neither texture nor placeholder, just the item's colour. A name without
    // a picture gives the placeholder.
    SDL_Texture* tex = item.name.empty() ? nullptr : PictureFor(t.renderer, item.name);
    bool placeholder = !item.name.empty() && !tex;
    if (placeholder) {  // the name's colour under the item's tint
        SDL_Color n = ColorForName(item.name);
        c = {static_cast<uint8_t>(n.r * c.r / 255), static_cast<uint8_t>(n.g * c.g / 255),
             static_cast<uint8_t>(n.b * c.b / 255), c.a};
    }
    // A backdrop (no picture) has no borders or tiles, but fills like any other.
    ImageType type = item.imageType;
    if (item.name.empty() && type != ImageType::Filled) type = ImageType::Simple;
    std::vector<Piece> pieces;
    bool labelled = true;
    switch (type) {
        case ImageType::Sliced: {
            engine::Insets b = item.border;
            engine::Vec2 whole = item.tileSize;
            // The picture's size divides the borders below, so without it, or without borders, the
            // image is drawn whole.
            if (whole.x <= 0 || whole.y <= 0 || (b.left + b.right + b.bottom + b.top) <= 0) {
                pieces.push_back({box});
                break;
            }
            // Borders wider than the rectangle share what there is.
            if (float lr = b.left + b.right; lr > box.width) b.left *= box.width / lr, b.right *= box.width / lr;
            // Both sides shrink by the same factor: bottom 30 and top 10 in a box 20 high become
            // 15 and 5, which leaves no middle row.
            if (float bt = b.bottom + b.top; bt > box.height)
                b.bottom *= box.height / bt, b.top *= box.height / bt;
            const float xs[] = {box.x, box.x + b.left, box.x + box.width - b.right, box.x + box.width};
            const float ys[] = {box.y, box.y + b.bottom, box.y + box.height - b.top, box.y + box.height};
            // These use the item's own borders, not the shrunken ones, so a squeezed corner still
            // shows its full part of the picture.
            const float us[] = {0, item.border.left / whole.x, 1 - item.border.right / whole.x, 1};
            const float vs[] = {0, item.border.bottom / whole.y, 1 - item.border.top / whole.y, 1};
            // Rows or columns without size are passed over, so there are at most nine pieces.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                        pieces.push_back({{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i], vs[j],
                                          us[i + 1], vs[j + 1]});
            break;
        }
        case ImageType::Tiled: {
            engine::Vec2 tile = item.tileSize;
            // Tiles too small to count are the picture stretched once.
            if (tile.x < 1 || tile.y < 1 || (box.width / tile.x) * (box.height / tile.y) > 16384) {
                pieces.push_back({box});
                break;
            }
            // From the bottom left; the last row and column cut short.
            for (float y = box.y; y < box.y + box.height - 0.01f; y += tile.y) {
                // The 0.01 slack in both loop conditions keeps rounding in the running sum from
                // adding a sliver of a tile.
                float h = std::min(tile.y, box.y + box.height - y);
                for (float x = box.x; x < box.x + box.width - 0.01f; x += tile.x) {
                    float w = std::min(tile.x, box.x + box.width - x);
                    // A cut tile shows only its share of the picture: 100 pixels of 32-pixel tiles
                    // end in one 4 wide, with u from 0 to 0.125.
                    pieces.push_back({{x, y, w, h}, 0, 0, w / tile.x, h / tile.y});
                }
            }
            break;
        }
        case ImageType::Filled: {
            float f = std::clamp(item.fill, 0.f, 1.f);
            // A partly filled placeholder goes without its name, which is laid out for the full
            // box.
            labelled = f >= 1;
            if (f <= 0) return;
            if (item.fillMethod == FillMethod::Horizontal) {
                float w = box.width * f;
                // The picture is revealed, not squeezed: a quarter of a 200-pixel box from the
                // right is its last 50 pixels, with u from 0.75 to 1.
                bool fromRight = item.fillOrigin == 1;
                pieces.push_back({{fromRight ? box.x + box.width - w : box.x, box.y, w, box.height},
                                  fromRight ? 1 - f : 0, 0, fromRight ? 1 : f, 1});
            } else if (item.fillMethod == FillMethod::Vertical) {
                float h = box.height * f;
                bool fromTop = item.fillOrigin == 1;
                pieces.push_back({{box.x, fromTop ? box.y + box.height - h : box.y, box.width, h}, 0,
                                  fromTop ? 1 - f : 0, 1, fromTop ? 1 : f});
            } else {
                std::vector<FanPoint> fan;
                // Pie points are fractions of the box, so they serve both as positions and as
                // picture coordinates. This path returns early, without outline or name.
                for (engine::Vec2 q : RadialPie(item.fillMethod, item.fillOrigin, item.fillClockwise, f))
                    fan.push_back({box.x + q.x * box.width, box.y + q.y * box.height, q.x, q.y});
                Fan(t, item, fan, tex, c);
                return;
            }
            break;
        }
        case ImageType::Simple:
            pieces.push_back({box});
            break;
    }
    Pieces(t, item, pieces, tex, c, placeholder);
    if (!placeholder || !labelled) return;
    SDL_Rect r = Flip(box, t.height);
    // A quarter of the box's height within limits: 60 pixels give size 15. Boxes too small to hold
    // a name stay blank.
    int size = std::clamp(r.h / 4, 8, 24);
    if (r.w < 24 || r.h < 12) return;
    engine::Vec2 pivot{box.x + item.pivot.x * box.width, box.y + item.pivot.y * box.height};
    SDL_Point centre{static_cast<int>(std::lround(pivot.x)) - r.x,
                     static_cast<int>(std::lround(static_cast<float>(t.height) - pivot.y)) - r.y};
    Label(t, item.name, r, engine::TextAnchor::MiddleCenter, {20, 20, 20, c.a}, size, -item.rotation,
          item.rotation != 0 ? &centre : nullptr);
}

void FrameDrawer::Box(Target& t, SDL_Rect r, SDL_Color c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    // Opaque boxes (the backdrops) are copied, not blended: far cheaper in software.
    SDL_SetRenderDrawBlendMode(t.renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(t.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(t.renderer, &r);
    // Put back because Draw sets blending once per frame and the outlines rely on it.
    SDL_SetRenderDrawBlendMode(t.renderer, SDL_BLENDMODE_BLEND);
}

void FrameDrawer::Label(Target& t, const std::string& text, SDL_Rect r, engine::TextAnchor align, SDL_Color c,
                        int size, double angle, const SDL_Point* center) {
    if (text.empty() || c.a == 0 || size <= 0) return;
    // Alpha is left out of the key because it is applied when drawing, so a fading text reuses one
    // texture. The height is left out too, as it affects only the placement.
    std::string key = text + '\x1f' + std::to_string(size) + ',' + std::to_string(r.w) + ',' + std::to_string(c.r) +
                      ',' + std::to_string(c.g) + ',' + std::to_string(c.b);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TTF_Font* font = FontFor(text, size);
        if (!font) return;
        // Rendered at full alpha and wrapped to the box's width; `max` keeps a negative width from
        // turning into a huge unsigned one.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {c.r, c.g, c.b, 255},
                                                        static_cast<uint32_t>(std::max(r.w, 0)));
        if (!s) return;
        SDL_Texture* tex = SDL_CreateTextureFromSurface(t.renderer, s);
        int w = s->w, h = s->h;
        SDL_FreeSurface(s);
        // Failures are not cached here, so the text is tried again the next time it is drawn.
        if (!tex) return;
        it = texts_.emplace(key, RenderedText{tex, w, h}).first;
    }
    const RenderedText& rt = it->second;
    SDL_SetTextureAlphaMod(rt.texture, c.a);
    // Relies on the anchors being numbered row by row, three to a row, so 4 is column 1, row 1. A
    // text 80 wide in a box of 200 is then offset by 0, 60 or 120.
    int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    SDL_Rect dst{r.x + (r.w - rt.w) * col / 2, r.y + (r.h - rt.h) * row / 2, rt.w, rt.h};
    if (angle == 0 || !center) {
        SDL_RenderCopy(t.renderer, rt.texture, nullptr, &dst);
        return;
    }
    // Turned about a point given in the box's terms.
    SDL_Point about{r.x + center->x - dst.x, r.y + center->y - dst.y};
    // The turning point is moved from the box's corner to the text's: with the box at 100, the
    // point 50 into it and the text at 120, it becomes 30.
    SDL_RenderCopyEx(t.renderer, rt.texture, nullptr, &dst, angle, &about, SDL_FLIP_NONE);
}

void FrameDrawer::Item(Target& t, const engine::DrawItem& item) {
    using engine::DrawKind;
    SDL_Rect r = Flip(item.rect, t.height);
    SDL_Color c = ToSdl(item.color);
    switch (item.kind) {
        case DrawKind::Sprite:
        case DrawKind::Panel:
        case DrawKind::Picture:
        case DrawKind::Cursor:
            if (item.name.empty() && item.kind == DrawKind::Picture) return;  // a raw image with nothing in it
            Image(t, item);
            return;
        case DrawKind::Video: {
            Box(t, r, {10, 10, 10, c.a});
            // The bar runs along the bottom, `fill` being the share played: a box 720 high gets a
            // bar of 18 pixels, and small ones at least 4.
            SDL_Rect bar{r.x, r.y + r.h - std::max(r.h / 40, 4), static_cast<int>(std::lround(r.w * item.fill)),
                         std::max(r.h / 40, 4)};
            Box(t, bar, {230, 230, 230, c.a});
            Label(t, item.name + "  " + std::to_string(static_cast<int>(std::lround(item.fill * 100))) + "%", r,
                  engine::TextAnchor::MiddleCenter, {230, 230, 230, c.a}, std::clamp(r.h / 12, 10, 48));
            return;
        }
        case DrawKind::Label: {
            engine::Vec2 pivot{item.rect.x + item.pivot.x * item.rect.width,
                               item.rect.y + item.pivot.y * item.rect.height};
            // The turning point is given relative to the box, as Label expects.
            SDL_Point centre{static_cast<int>(std::lround(pivot.x)) - r.x,
                             static_cast<int>(std::lround(static_cast<float>(t.height) - pivot.y)) - r.y};
            Label(t, item.text, r, item.align, c, static_cast<int>(std::lround(item.fontSize)), -item.rotation,
                  item.rotation != 0 ? &centre : nullptr);
            return;
        }
        case DrawKind::WorldLabel: {
            int size = static_cast<int>(std::lround(item.fontSize));
            // With no real box to align in, a wide one is built around the point. At (300, 200)
            // with size 20 it spans -700..1300 by 180..220, so centred text sits on the point, and
            // lines wrap only at 2000 pixels.
            SDL_Rect at{r.x - 1000, r.y - size, 2000, size * 2};  // around the anchor point
            Label(t, item.text, at, item.align, c, size);
            return;
        }
    }
}

}  // namespace window
