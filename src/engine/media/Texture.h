#pragma once
#include "engine/core/Assets.h"

namespace engine {

// A picture that is not cut into sprites: what a video player draws its
// frames into (a raw image takes it over by name and size).
struct Texture : Asset {
    static constexpr const char* kKind = "texture";

    int width = 0;   // pixels
    int height = 0;
};

}  // namespace engine
