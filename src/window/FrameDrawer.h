#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"

namespace window {

// The colour a picture without a PNG is drawn in: the same for the same name
// in every run, so a placeholder is recognisable from frame to frame.
SDL_Color ColorForName(const std::string& name);

// Draws an engine draw list with an SDL renderer (the window's, or a software
// one on a surface). Pictures come from `content/images/NAME.png` when the
// content has one; otherwise a placeholder box with the name written in it.
// The system's arrow is the window's own pointer; off-screen (`drawnArrow`)
// it is drawn into the picture instead.
class FrameDrawer {
public:
    explicit FrameDrawer(std::filesystem::path contentDir, bool drawnArrow = false);
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    void Draw(SDL_Renderer* renderer, const engine::DrawList& list);

private:
    struct Target;
    // A part of an image: where it goes (screen pixels, origin bottom left,
    // unturned) and which part of the picture it shows (0..1 from the bottom left).
    struct Piece {
        engine::Rect dst;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    // A fan of triangles about its first point, in the same terms as a piece.
    struct FanPoint {
        float x, y, u, v;
    };
    void Item(Target& t, const engine::DrawItem& item);
    void Image(Target& t, const engine::DrawItem& item);
    void Pieces(Target& t, const engine::DrawItem& item, const std::vector<Piece>& pieces, SDL_Texture* tex,
                SDL_Color c, bool outline);
    void Fan(Target& t, const engine::DrawItem& item, const std::vector<FanPoint>& fan, SDL_Texture* tex,
             SDL_Color c);
    void Arrow(Target& t, engine::Vec2 tip);
    void Box(Target& t, SDL_Rect r, SDL_Color c);
    void Label(Target& t, const std::string& text, SDL_Rect r, engine::TextAnchor align, SDL_Color c, int size,
               double angle = 0, const SDL_Point* center = nullptr);
    TTF_Font* FontFor(const std::string& text, int size);
    SDL_Texture* PictureFor(SDL_Renderer* renderer, const std::string& name);

    std::filesystem::path contentDir_;
    bool drawnArrow_;
    int systemArrowShown_ = -1;  // what the window's pointer was last told
    std::map<std::pair<int, int>, TTF_Font*> fonts_;  // (0 Latin / 1 CJK, size)
    std::map<std::string, SDL_Texture*> pictures_;     // null: no file for it
    // Texts already laid out, by what decides their pixels: most stay the same frame after frame.
    struct RenderedText {
        SDL_Texture* texture;
        int w, h;
    };
    std::map<std::string, RenderedText> texts_;
    void DropTextures();
    SDL_Renderer* picturesOf_ = nullptr;
};

}  // namespace window
