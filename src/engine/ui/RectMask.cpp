/*
 * Tests a screen point against the enabled masks on an object and its parents; a mask without a
 * screen rectangle blocks nothing.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectMask::PassesMasks(const Object& o, Vec2 screenPos) {
    for (const Object* c = &o; c; c = c->Parent()) {
        auto* m = c->GetComponent<RectMask>();
        if (!m || !m->Enabled()) continue;
        auto r = RectTransform::ScreenRectOf(*c);
        if (r && !r->Contains(screenPos)) return false;
    }
    return true;
}

}  // namespace engine
