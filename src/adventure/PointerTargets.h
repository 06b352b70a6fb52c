#pragma once
#include <cstdint>

namespace engine {
class World;
}

namespace adventure {

// Counts, per world, every change of what the framework's pointer questions
// read of its own parts: a hotspot switched, its area or priority changed, a
// menu shown or put away, a menu element's place, an inventory box's slots,
// the carried items. Together with the engine's counts (the hierarchy, the
// switches, the placing of rectangles, the transforms, the screen) it tells
// a kept answer that nothing it read changed since. A write of the value
// already there is no change.
struct PointerTargetChanges {
    uint64_t count = 0;
};

void CountPointerTargetChange(engine::World& world);

}  // namespace adventure
