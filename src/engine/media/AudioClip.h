#pragma once
#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class World;

// A sound. Headless, only its length matters: it decides how long a source
// that plays it counts as playing.
struct AudioClip : Asset {
    static constexpr const char* kKind = "clip";

    double length = 0;  // seconds

    // Manifest kind "clips".
    static void ReadEntry(World& world, const Json& entry, FieldContext& ctx);
};

}  // namespace engine
