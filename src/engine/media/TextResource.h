#pragma once
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class World;

// A text resource ("localization"), read whole when the content loads.
struct TextResource : Asset {
    static constexpr const char* kKind = "text";

    std::string text;
    std::string file;  // relative to the content folder; empty when written inline

    // Manifest kind "texts": {"name", "file"} or {"name", "text"}.
    static void ReadEntry(World& world, const Json& entry, FieldContext& ctx);
};

}  // namespace engine
