#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "engine/render/DrawList.h"

namespace window {

// The colour a picture without a PNG is drawn in: the same for the same name
// in every run, so a placeholder is recognisable from frame to frame.
SDL_Color ColorForName(const std::string& name);

// Draws an engine draw list with an SDL renderer (the window's, or a software
// one on a surface). Pictures come from `content/images/NAME.png` when the
// content has one; otherwise a placeholder box with the name written in it.
class FrameDrawer {
public:
    explicit FrameDrawer(std::filesystem::path contentDir);
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    void Draw(SDL_Renderer* renderer, const engine::DrawList& list);

private:
    struct Target;
    void Item(Target& t, const engine::DrawItem& item);
    void Box(Target& t, SDL_Rect r, SDL_Color c);
    void Label(Target& t, const std::string& text, SDL_Rect r, engine::TextAnchor align, SDL_Color c, int size);
    TTF_Font* FontFor(const std::string& text, int size);
    SDL_Texture* PictureFor(SDL_Renderer* renderer, const std::string& name);

    std::filesystem::path contentDir_;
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
