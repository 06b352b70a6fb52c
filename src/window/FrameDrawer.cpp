#include "window/FrameDrawer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace window {

namespace {

const char* const kLatinFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kCjkFonts[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(engine::Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Screen rectangles have their origin bottom left; SDL's is top left.
SDL_Rect Flip(const engine::Rect& r, int height) {
    int x0 = static_cast<int>(std::lround(r.x)), x1 = static_cast<int>(std::lround(r.x + r.width));
    int y0 = static_cast<int>(std::lround(static_cast<float>(height) - (r.y + r.height)));
    int y1 = static_cast<int>(std::lround(static_cast<float>(height) - r.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

bool HasWideGlyphs(const std::string& s) {
    // Any code point from U+2E80 on (CJK, kana, hangul) takes three bytes or more in UTF-8.
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xF0) return true;
        if (c >= 0xE0 && i + 1 < s.size()) {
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
    return {static_cast<uint8_t>(64 + (h & 0x7F)), static_cast<uint8_t>(64 + ((h >> 8) & 0x7F)),
            static_cast<uint8_t>(64 + ((h >> 16) & 0x7F)), 255};
}

struct FrameDrawer::Target {
    SDL_Renderer* renderer;
    int height;
};

FrameDrawer::FrameDrawer(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
    if (!TTF_WasInit()) TTF_Init();
}

FrameDrawer::~FrameDrawer() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    DropTextures();
}

void FrameDrawer::DropTextures() {
    for (auto& [name, t] : pictures_)
        if (t) SDL_DestroyTexture(t);
    pictures_.clear();
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

TTF_Font* FrameDrawer::FontFor(const std::string& text, int size) {
    int script = HasWideGlyphs(text) ? 1 : 0;
    size = std::clamp(size, 4, 400);
    auto key = std::make_pair(script, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    for (const char* path : script ? kCjkFonts : kLatinFonts)
        if ((font = TTF_OpenFont(path, size))) break;
    fonts_[key] = font;
    return font;
}

SDL_Texture* FrameDrawer::PictureFor(SDL_Renderer* renderer, const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    SDL_Texture* tex = nullptr;
    std::filesystem::path file = contentDir_ / "images" / (name + ".png");
    std::error_code ec;
    if (!name.empty() && std::filesystem::is_regular_file(file, ec)) tex = IMG_LoadTexture(renderer, file.c_str());
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    pictures_[name] = tex;
    return tex;
}

void FrameDrawer::Draw(SDL_Renderer* renderer, const engine::DrawList& list) {
    if (renderer != picturesOf_) {  // textures belong to one renderer
        DropTextures();
        picturesOf_ = renderer;
    }
    if (texts_.size() > 2048) {  // a text that changes every frame (a counter) must not pile up
        for (auto& [key, tx] : texts_) SDL_DestroyTexture(tx.texture);
        texts_.clear();
    }
    Target t{renderer, list.height};
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_Color bg = list.hasCamera ? ToSdl(list.background) : SDL_Color{0, 0, 0, 255};
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const engine::DrawItem& item : list.items) {
        if (item.clipped) {
            SDL_Rect clip = Flip(item.clip, list.height);
            if (clip.w <= 0 || clip.h <= 0) continue;
            SDL_RenderSetClipRect(renderer, &clip);
        }
        Item(t, item);
        if (item.clipped) SDL_RenderSetClipRect(renderer, nullptr);
    }
}

void FrameDrawer::Box(Target& t, SDL_Rect r, SDL_Color c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    // Opaque boxes (the backdrops) are copied, not blended: far cheaper in software.
    SDL_SetRenderDrawBlendMode(t.renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(t.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(t.renderer, &r);
    SDL_SetRenderDrawBlendMode(t.renderer, SDL_BLENDMODE_BLEND);
}

void FrameDrawer::Label(Target& t, const std::string& text, SDL_Rect r, engine::TextAnchor align, SDL_Color c,
                        int size) {
    if (text.empty() || c.a == 0 || size <= 0) return;
    std::string key = text + '\x1f' + std::to_string(size) + ',' + std::to_string(r.w) + ',' + std::to_string(c.r) +
                      ',' + std::to_string(c.g) + ',' + std::to_string(c.b);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TTF_Font* font = FontFor(text, size);
        if (!font) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {c.r, c.g, c.b, 255},
                                                        static_cast<uint32_t>(std::max(r.w, 0)));
        if (!s) return;
        SDL_Texture* tex = SDL_CreateTextureFromSurface(t.renderer, s);
        int w = s->w, h = s->h;
        SDL_FreeSurface(s);
        if (!tex) return;
        it = texts_.emplace(key, RenderedText{tex, w, h}).first;
    }
    const RenderedText& rt = it->second;
    SDL_SetTextureAlphaMod(rt.texture, c.a);
    int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    SDL_Rect dst{r.x + (r.w - rt.w) * col / 2, r.y + (r.h - rt.h) * row / 2, rt.w, rt.h};
    SDL_RenderCopy(t.renderer, rt.texture, nullptr, &dst);
}

void FrameDrawer::Item(Target& t, const engine::DrawItem& item) {
    using engine::DrawKind;
    SDL_Rect r = Flip(item.rect, t.height);
    SDL_Color c = ToSdl(item.color);
    switch (item.kind) {
        case DrawKind::Sprite:
        case DrawKind::Panel:
        case DrawKind::Picture:
        case DrawKind::Cursor: {
            if (item.name.empty()) {  // a backdrop: its colour only
                if (item.kind != DrawKind::Picture) Box(t, r, c);
                return;
            }
            if (item.fill < 1) r.w = static_cast<int>(std::lround(r.w * item.fill));
            if (SDL_Texture* tex = PictureFor(t.renderer, item.name)) {
                SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(tex, c.a);
                int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
                SDL_RenderCopyEx(t.renderer, tex, nullptr, &r, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
                return;
            }
            // A placeholder: the name's colour under the item's tint, its name inside.
            SDL_Color n = ColorForName(item.name);
            SDL_Color fill{static_cast<uint8_t>(n.r * c.r / 255), static_cast<uint8_t>(n.g * c.g / 255),
                           static_cast<uint8_t>(n.b * c.b / 255), c.a};
            Box(t, r, fill);
            SDL_SetRenderDrawColor(t.renderer, 20, 20, 20, c.a);
            SDL_RenderDrawRect(t.renderer, &r);
            int size = std::clamp(r.h / 4, 8, 24);
            if (r.w >= 24 && r.h >= 12)
                Label(t, item.name, r, engine::TextAnchor::MiddleCenter, {20, 20, 20, c.a}, size);
            return;
        }
        case DrawKind::Video: {
            Box(t, r, {10, 10, 10, c.a});
            SDL_Rect bar{r.x, r.y + r.h - std::max(r.h / 40, 4), static_cast<int>(std::lround(r.w * item.fill)),
                         std::max(r.h / 40, 4)};
            Box(t, bar, {230, 230, 230, c.a});
            Label(t, item.name + "  " + std::to_string(static_cast<int>(std::lround(item.fill * 100))) + "%", r,
                  engine::TextAnchor::MiddleCenter, {230, 230, 230, c.a}, std::clamp(r.h / 12, 10, 48));
            return;
        }
        case DrawKind::Label:
            Label(t, item.text, r, item.align, c, static_cast<int>(std::lround(item.fontSize)));
            return;
        case DrawKind::WorldLabel: {
            int size = static_cast<int>(std::lround(item.fontSize));
            SDL_Rect at{r.x - 1000, r.y - size, 2000, size * 2};  // around the anchor point
            Label(t, item.text, at, item.align, c, size);
            return;
        }
    }
}

}  // namespace window
