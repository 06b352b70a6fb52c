/*
 * Walks from an object to its root and rejects a screen point at the first enabled mask whose
 * rectangle lacks it; a mask for which no rectangle is found clips nothing.
 */
#include "engine/ui/ClipMask.h"

#include "engine/core/Object.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

bool ClipMask::PassesMasks(const Object& o, Vec2 screenPos) {
    for (const Object* c = &o; c; c = c->Parent()) {
        auto* m = c->Find<ClipMask>();
        if (!m || !m->Enabled()) continue;
        auto r = LayoutRect::ScreenRectOf(*c);
        if (r && !r->Contains(screenPos)) return false;
    }
    return true;
}

}  // namespace engine
