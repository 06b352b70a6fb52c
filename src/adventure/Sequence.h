#pragma once
#include <memory>
#include <string>
#include <vector>

#include "adventure/ActionRegistry.h"
#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class World;
}

namespace adventure {

// A named list of actions from the asset kind "sequences". A blocking
// sequence holds the game state at cutscene while it runs.
struct Sequence : engine::Asset {
    static constexpr const char* kKind = "sequence";
    bool blocking = false;
    std::vector<std::unique_ptr<const Action>> actions;
    std::string file;  // where it was read, for the checks that come later
};

// The asset kind reader: {"name": ..., "blocking": true, "actions": [...]}.
void ReadSequenceAsset(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx);

}  // namespace adventure
