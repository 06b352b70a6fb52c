/*
 * Turns a world's draw list into pixels in a memory surface, then into a file. The size check and
 * the SDL steps return early with a message, and the surface, declared before the renderer that
 * draws into it, outlives it.
 */
#include "window/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "window/FrameDrawer.h"

namespace window {

std::string WriteScreenshot(engine::World& world, const std::filesystem::path& file) {
    engine::DrawList list = engine::BuildDrawList(world);
    if (list.width <= 0 || list.height <= 0 || list.width > 16384 || list.height > 16384)
        return "the screen is " + std::to_string(list.width) + "x" + std::to_string(list.height);
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    if (!surface) return SDL_GetError();
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(surface.get()),
                                                                    SDL_DestroyRenderer);
    if (!renderer) return SDL_GetError();
    {
        FrameDrawer drawer(world.ContentDir(), /*drawnArrow=*/true);
        drawer.Draw(renderer.get(), list);
    }
    // SDL may batch draw calls; presenting flushes them into the surface before it is saved.
    SDL_RenderPresent(renderer.get());
    std::error_code ec;
    // The error code keeps a failed directory creation from throwing; the save below then fails
    // and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (IMG_SavePNG(surface.get(), file.c_str()) != 0) return std::string("cannot write it: ") + IMG_GetError();
    return "";
}

}  // namespace window
