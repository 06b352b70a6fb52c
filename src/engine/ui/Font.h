#pragma once
#include <string>

#include "engine/core/Assets.h"

namespace engine {

class World;

// A font as the manifests declare it: {"name": "MyriadPro", "file": "fonts/MyriadPro.ttf"}.
// Headless runs never draw glyphs, so the name is what counts; the file is for
// a front end.
struct Font : Asset {
    static constexpr const char* kKind = "font";
    std::string file;

    // Adds the manifest kind "fonts" to the world's content loader.
    static void RegisterKind(World& world);
};

}  // namespace engine
