#pragma once
#include <filesystem>
#include <string>

namespace engine {
class World;
}

namespace window {

// Draws the world's current frame off-screen with SDL's software renderer and
// writes it as a PNG. No display is needed. Returns what went wrong, or "".
std::string WriteScreenshot(engine::World& world, const std::filesystem::path& file);

}  // namespace window
