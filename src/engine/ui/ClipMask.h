#pragma once
#include "engine/core/Component.h"

namespace engine {

class Object;

// Clips its subtree to its own rectangle: a scroll view's viewport. Parts of
// elements outside it are not drawn and take no pointer hits.
class ClipMask : public Component {
public:
    static void Describe(TypeBuilder<ClipMask>&) {}

    // Whether `screenPos` survives every enabled mask above `o` (o included).
    static bool PassesMasks(const Object& o, Vec2 screenPos);
};

}  // namespace engine
