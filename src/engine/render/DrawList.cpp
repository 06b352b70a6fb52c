/*
 * Turns the state of a world into one flat list of draw items, back to front. Live sprites and
 * world texts are collected first, placed through the main camera when there is one, and sorted by
 * layer, then order. A walk down the object trees of the loaded scenes then gathers the interface,
 * passing canvas order and clip from parent to child, and that batch is sorted by canvas order
 * alone. The cursor comes last, so it lies over everything. Both sorts settle ties by a running
 * index, which keeps the order of collection.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextureImage.h"
#include "engine/ui/WorldText.h"

namespace engine {

namespace {

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Rectangles that don't overlap give a set but zero-sized result, not nullopt: {0,0,10,10} with
// {20,0,5,5} gives {20,0,0,0}. The walk below reads an unset clip as "not clipped", so an empty
// overlap has to stay a value to hide what is under it.
std::optional<Rect> Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return Rect{x0, y0, 0, 0};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// A world rectangle seen through the camera: the box around its corners
// (a swaying camera turns the world a little; the box keeps the size).
Rect ToScreen(const Camera& cam, Rect world, float z) {
    std::array<Vec2, 4> corners{Vec2{world.x, world.y}, Vec2{world.x + world.width, world.y},
                                Vec2{world.x, world.y + world.height},
                                Vec2{world.x + world.width, world.y + world.height}};
    // Starts inside out, so that the first corner replaces all four limits.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 c : corners) {
        Vec3 s = cam.WorldToScreen(Vec3{c.x, c.y, z});
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The turn of an object in the world: its own and its parents' (2D turns about z).
float WorldTurn(const Object& o) {
    float r = 0;
    for (const Object* p = &o; p; p = p->Parent()) r += p->transform.Rotation().z;
    return r;
}

// An interface element turned by its own rotation and its parents' (each
// about its own pivot): where its pivot lands and the whole turn. Layout
// rectangles themselves never turn, so this only moves what is drawn.
float UiTurn(const Object& o, Rect& rect, Vec2 pivot) {
    float turn = o.transform.Rotation().z;
    Vec2 at{rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height};
    bool moved = false;
    // Goes from the nearest parent outward, so each unturned parent rectangle is used before the
    // turns further out are applied to the point. With a parent pivot at (100,100) turned by 180,
    // a pivot at (150,100) lands at (50,100). The first ancestor without a LayoutRect ends the
    // chain, and turns above it don't count.
    for (const Object* p = o.Parent(); p; p = p->Parent()) {
        const LayoutRect* rt = p->Find<LayoutRect>();
        if (!rt) break;
        float z = p->transform.Rotation().z;
        if (z == 0) continue;
        if (auto pr = LayoutRect::ScreenRectOf(*p)) {
            Vec2 pp = rt->GetPivot();
            Vec2 around{pr->x + pp.x * pr->width, pr->y + pp.y * pr->height};
            at = Rotate(at - around, z) + around;
            moved = true;
        }
        turn += z;
    }
    // An element's own turn is about its own pivot, which stays put, so without a turned parent
    // the rectangle is left as it came in.
    if (!moved) return turn;
    rect.x = at.x - pivot.x * rect.width;
    rect.y = at.y - pivot.y * rect.height;
    return turn;
}

// A world item with its sort keys; `index` is its place in the order of collection, sprites before
// texts.
struct WorldEntry {
    int rank;
    int order;
    size_t index;
    DrawItem item;
};

struct UiEntry {
    int order;
    size_t index;
    DrawItem item;
};

// Holds references to the caller's map and list, so both must outlive it. One instance serves all
// root objects: `index` has to run on across them to keep their order on ties.
struct UiWalk {
    const std::unordered_map<const Texture*, const VideoPlayer*>& videos;
    std::vector<UiEntry>& out;
    size_t index = 0;

    // Visits an object before its children, so a parent is drawn below them within one draw order.
    // `root`, `order` and `clip` are passed by value: what an object changes reaches its
    // descendants but not its siblings.
    void Walk(const Object& o, const Canvas* root, int order, std::optional<Rect> clip) {
        if (!o.LiveInTree()) return;
        for (auto* c : o.FindAll<Canvas>()) {
            if (!c->Enabled()) return;  // a switched-off canvas shows nothing below it
            // The outermost canvas sets the order; a nested one changes it only when it has an
            // order of its own, and otherwise draws with the canvas around it.
            if (!root) {
                root = c;
                order = c->GetDrawOrder();
            } else if (c->GetOwnDrawOrder()) {
                order = c->GetDrawOrder();
            }
        }
        // Outside a canvas nothing is added, yet the children are still visited, since a canvas
        // may sit further down.
        if (root) {
            // Masks are applied before the object's own visuals are added, so a mask clips those
            // as well as everything below it. Nested masks narrow the clip.
            for (auto* m : o.FindAll<ClipMask>())
                if (m->Enabled())
                    if (auto r = LayoutRect::ScreenRectOf(o)) clip = clip ? Intersect(*clip, *r) : *r;
            for (auto* v : o.FindAll<Visual>())
                if (v->Enabled()) Add(o, *v, order, clip);
        }
        for (auto* child : o.Children()) Walk(*child, root, order, clip);
    }

    void Add(const Object& o, const Visual& v, int order, std::optional<Rect> clip) {
        auto rect = LayoutRect::ScreenRectOf(o);
        if (!rect) return;
        DrawItem item;
        item.rect = *rect;
        item.color = v.GetDrawColor();
        item.path = o.Path();
        if (clip) item.clipped = true, item.clip = *clip;
        if (const LayoutRect* rt = o.Find<LayoutRect>()) item.pivot = rt->GetPivot();
        // Needs the pivot set just above, and moves `item.rect` when a parent is turned.
        item.rotation = UiTurn(o, item.rect, item.pivot);
        if (auto* img = dynamic_cast<const Image*>(&v)) {
            item.kind = DrawKind::Panel;
            item.imageType = img->GetType();
            if (auto* s = img->GetSprite()) {
                item.name = s->name;
                item.sheet = s->texture;
                item.source = s->PixelRect();
                Vec2 scale = LayoutRect::ScreenScale(o);
                // A mirrored element has a negative scale; borders and tiles are sizes and must
                // stay positive. A border of 8 at scale -1.5 becomes 12.
                scale = {std::abs(scale.x), std::abs(scale.y)};
                item.border = {s->borderLeftBottom.x * scale.x, s->borderLeftBottom.y * scale.y,
                               s->borderRightTop.x * scale.x, s->borderRightTop.y * scale.y};
                item.tileSize = {s->size.x * scale.x, s->size.y * scale.y};
            }
            if (item.imageType == ImageType::Filled) {
                item.fill = img->GetFillAmount();
                item.fillMethod = img->GetFillMethod();
                item.fillOrigin = img->GetFillOrigin();
                item.fillClockwise = img->GetFillClockwise();
            }
        } else if (auto* raw = dynamic_cast<const TextureImage*>(&v)) {
            item.kind = DrawKind::Picture;
            if (auto* t = raw->GetTexture()) {
                item.name = t->name;
                // A texture that a video player is showing turns the picture into a video item,
                // with `fill` as its progress: 3 seconds into a clip of 12 gives 0.25. A duration
                // of 0 gives 0 instead of a division by zero.
                auto it = videos.find(t);
                if (it != videos.end()) {
                    item.kind = DrawKind::Video;
                    double d = it->second->GetClipDuration();
                    item.fill = d > 0 ? static_cast<float>(std::clamp(it->second->GetTime() / d, 0.0, 1.0)) : 0;
                }
            } else if (auto* s = raw->GetSprite()) {
                item.name = s->name;
                item.sheet = s->texture;
                item.source = s->PixelRect();
            }
        } else if (auto* t = dynamic_cast<const Text*>(&v)) {
            item.kind = DrawKind::Label;
            item.text = t->GetText();
            if (auto* f = t->GetFont()) item.font = f->name, item.fontFile = f->file;
            item.fontSize = static_cast<float>(t->GetFontSize()) * LayoutRect::ScreenScale(o).y;
            item.align = t->GetAlignment();
        } else {
            // Other kinds of visual produce no item and use up no index.
            return;
        }
        out.push_back({order, index++, std::move(item)});
    }
};

}  // namespace

// Unknown layers share rank 5, so among themselves they are sorted by draw order, not by name.
int DrawLayerRank(const std::string& layer) {
    static const std::array<const char*, 5> known{"Background", "Default", "Characters", "Foreground", "Front"};
    for (size_t i = 0; i < known.size(); ++i)
        if (layer == known[i]) return static_cast<int>(i);
    return static_cast<int>(known.size());
}

DrawList BuildDrawList(World& world) {
    DrawList list;
    const Screen& screen = world.GetScreen();
    list.width = screen.width;
    list.height = screen.height;
    list.safeArea = screen.safeArea;

    // The world, through the main camera. Without one, world units are screen
    // pixels (as the framework's pointer takes them) and a sprite shows at its
    // own pixel size.
    const Camera* cam = Camera::Primary(world);
    list.hasCamera = cam != nullptr;
    if (cam) list.background = cam->backgroundColor;
    auto toScreen = [cam](Rect r, float z) { return cam ? ToScreen(*cam, r, z) : r; };
    std::vector<WorldEntry> world_items;
    size_t index = 0;
    for (const SpriteRenderer* r : world.FindAll<SpriteRenderer>()) {
        if (!r->IsLiveAndEnabled()) continue;
        DrawItem item;
        item.kind = DrawKind::Sprite;
        item.path = r->GetObject().Path();
        item.color = Times(r->color, r->materialColor);
        item.flipX = r->flipX;
        item.flipY = r->flipY;
        Vec3 at = r->GetObject().Position();
        Rect bounds = r->WorldBounds();
        float turn = WorldTurn(r->GetObject());
        // A renderer without a sprite still yields an item, with an empty name and the default
        // centre pivot.
        if (r->sprite) {
            item.name = r->sprite->name;
            item.sheet = r->sprite->texture;
            item.source = r->sprite->PixelRect();
            // The pivot as the bounds have it: flipping (by flag or by a
            // negative scale) mirrors it.
            Vec3 scale = r->GetObject().WorldScale();
            item.pivot = r->sprite->pivot;
            // Flag and negative scale cancel out: with one of them a pivot of 0.2 becomes 0.8,
            // with both it stays 0.2.
            if (r->flipX != (scale.x < 0)) item.pivot.x = 1 - item.pivot.x;
            if (r->flipY != (scale.y < 0)) item.pivot.y = 1 - item.pivot.y;
            // Uses the mirrored pivot, so it must follow the two lines above. A sprite 100 wide
            // with pivot 0.25 at x 300 starts at 275.
            if (!cam) {
                float w = r->sprite->size.x * std::abs(scale.x), h = r->sprite->size.y * std::abs(scale.y);
                bounds = {at.x - w * item.pivot.x, at.y - h * item.pivot.y, w, h};
            }
        }
        if (cam && (turn != 0 || cam->WorldRotation() != 0)) {
            // Turned in the world or by the camera: the unturned rectangle
            // around the pivot's place on screen, and the turn left over.
            Vec3 s = cam->WorldToScreen(at);
            Vec2 half = cam->HalfExtents(s.z);
            // Pixels per world unit: a screen 1920 wide with a half extent of 9.6 gives 100. A
            // zero extent gives size 0 instead of dividing by zero.
            float sx = half.x != 0 ? static_cast<float>(screen.width) / (2 * half.x) : 0;
            float sy = half.y != 0 ? static_cast<float>(screen.height) / (2 * half.y) : 0;
            float w = bounds.width * sx, h = bounds.height * sy;
            item.rect = {s.x - item.pivot.x * w, s.y - item.pivot.y * h, w, h};
            // Turning the camera turns the picture the other way: an object at 30 under a camera
            // at 10 shows at 20.
            item.rotation = turn - cam->WorldRotation();
        } else {
            item.rect = toScreen(bounds, at.z);
            item.rotation = turn;
        }
        world_items.push_back({DrawLayerRank(r->drawLayer), r->drawOrder, index++, std::move(item)});
    }
    // Texts go on with the sprites' index, so at equal layer and order a text lies over a sprite.
    for (const WorldText* t : world.FindAll<WorldText>()) {
        if (!t->IsLiveAndEnabled()) continue;
        DrawItem item;
        item.kind = DrawKind::WorldLabel;
        item.path = t->GetObject().Path();
        item.color = t->GetColor();
        item.text = t->GetText();
        if (auto* f = t->GetFont()) item.font = f->name, item.fontFile = f->file;
        item.align = t->GetAnchor();
        // A line of the text is its font size times the character size, in world units.
        Vec3 p = t->GetObject().Position();
        // A font size of 0 or less counts as 16. Character size 0.5 with font size 20 makes 10:
        // one world unit with a camera, 10 pixels without.
        float line = t->GetCharacterSize() * static_cast<float>(t->GetFontSize() > 0 ? t->GetFontSize() : 16);
        if (cam) line /= 10;
        // A square one line high goes through the same conversion as a sprite; its height on
        // screen is the font size.
        Rect box = toScreen(Rect{p.x, p.y, line, line}, p.z);
        item.fontSize = box.height;
        item.rect = {box.x, box.y, 0, 0};  // the anchor point
        world_items.push_back({DrawLayerRank(t->GetDrawLayer()), t->GetDrawOrder(), index++, std::move(item)});
    }
    std::stable_sort(world_items.begin(), world_items.end(), [](const WorldEntry& a, const WorldEntry& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    for (auto& e : world_items) list.items.push_back(std::move(e.item));

    // The interface: canvases by draw order, each in hierarchy order.
    std::unordered_map<const Texture*, const VideoPlayer*> videos;
    // Filled before the walk, which looks textures up here. Paused players count too, so a paused
    // video keeps its kind. If two players share a texture, the later one wins.
    for (const VideoPlayer* v : world.FindAll<VideoPlayer>())
        if (v->IsLiveAndEnabled() && (v->IsPlaying() || v->IsPaused()))
            if (auto* t = v->GetTexture()) videos[t] = v;
    std::vector<UiEntry> ui;
    UiWalk walk{videos, ui};
    for (auto& s : world.LoadedScenes())
        for (auto* r : s->Roots()) walk.Walk(*r, nullptr, 0, std::nullopt);
    std::stable_sort(ui.begin(), ui.end(), [](const UiEntry& a, const UiEntry& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    for (auto& e : ui) list.items.push_back(std::move(e.item));

    // The pointer.
    const CursorSlot& cursor = world.Shared<CursorSlot>();
    const Input& in = world.GetInput();
    // A place set in the slot wins over the first touch, and a touch over the mouse.
    Vec2 at = cursor.placed ? cursor.position : in.TouchCount() > 0 ? in.Touches()[0].position : in.MousePosition();
    list.pointer = at;
    CursorKind kind = cursor.kind;
    // Settles the kind before anything uses it: a picture turns Normal into Custom, and Custom
    // without a picture falls back to Normal, so below this point Custom has a picture.
    if (kind == CursorKind::Normal && !cursor.picture.empty()) kind = CursorKind::Custom;
    if (kind == CursorKind::Custom && cursor.picture.empty()) kind = CursorKind::Normal;
    list.systemCursor = kind == CursorKind::Normal && in.CursorVisible();
    if (kind == CursorKind::Normal || !in.CursorVisible()) return list;
    DrawItem item;
    item.kind = DrawKind::Cursor;
    item.cursor = kind;
    if (kind == CursorKind::Custom) {
        item.name = cursor.picture;
        // The offset runs down from the picture's top, while y grows upward. At (200,300) with
        // offset (10,5) and size 64 the rectangle starts at (190,241); its top is 305, which puts
        // the hot spot at 300.
        item.rect = {at.x - cursor.clickOffset.x, at.y + cursor.clickOffset.y - cursor.size, cursor.size, cursor.size};
    } else {
        // The wait and walk cursors are centred on the pointer.
        float size = kind == CursorKind::Wait ? cursor.waitSize : cursor.walkSize;
        // `systemCursor` is already false here, so a size of 0 shows no pointer at all.
        if (size <= 0) return list;
        item.name = kind == CursorKind::Wait ? "WaitCursor" : "WalkCursor";
        item.rect = {at.x - size / 2, at.y - size / 2, size, size};
    }
    list.items.push_back(std::move(item));
    return list;
}

}  // namespace engine
