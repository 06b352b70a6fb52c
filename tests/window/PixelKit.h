/*
 * Reads a picture file into memory and compares single pixels, so that a test can ask for a colour
 * at a place in the game's coordinates. A failed load leaves the surface null, so check Loaded()
 * before asking for a size or a pixel.
 */
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace pixeltest {

// A PNG read back as 32-bit pixels, with the game's coordinates (origin bottom left).
struct Picture {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, SDL_FreeSurface};

    explicit Picture(const std::filesystem::path& file) {
        SDL_Surface* raw = IMG_Load(file.c_str());
        if (!raw) return;
        surface.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_FreeSurface(raw);
    }
    bool Loaded() const { return surface != nullptr; }
    int Width() const { return surface->w; }
    int Height() const { return surface->h; }
    SDL_Color At(int x, int y) const {
        // Rows are stored from the top, so y is turned over: in a picture 180 high, y 0 reads row
        // 179.
        int row = surface->h - 1 - y;
        auto* p = static_cast<const uint32_t*>(surface->pixels) + row * (surface->pitch / 4) + x;
        return {static_cast<uint8_t>(*p >> 16), static_cast<uint8_t>(*p >> 8), static_cast<uint8_t>(*p),
                static_cast<uint8_t>(*p >> 24)};
    }
};

// Alpha is not compared.
inline bool Near(SDL_Color a, SDL_Color b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Show(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace pixeltest
