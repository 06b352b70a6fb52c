/*
 * Turns one manifest record into a Sprite. The sprite is handed to the world's assets only after
 * every check has passed, since a failed one does not return.
 */
#include "engine/media/Sprite.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/media/ManifestEntry.h"

namespace engine {

void Sprite::ReadEntry(World& world, const Json& entry, FieldContext& ctx) {
    ManifestEntry e(entry, ctx);
    auto s = std::make_unique<Sprite>();
    s->name = e.RequireNewName<Sprite>();
    e.Require("size", s->size);
    if (s->size.x <= 0 || s->size.y <= 0) e.Fail("size", "a sprite is at least one pixel wide and high");
    e.Read("pixelsPerUnit", s->pixelsPerUnit);
    // WorldSize divides by this number.
    if (s->pixelsPerUnit <= 0) e.Fail("pixelsPerUnit", "must be above 0");
    e.Read("pivot", s->pivot);
    e.Read("texture", s->texture);
    e.Read("offset", s->offset);
    std::vector<float> border;
    if (e.Read("border", border)) {
        // Has to come before border[0] to border[3] are read below.
        if (border.size() != 4) e.Fail("border", "needs four numbers: left, bottom, right, top");
        for (float b : border)
            if (b < 0) e.Fail("border", "a border is 0 pixels or more");
        // Borders may meet but not overlap: 6 and 4 fit a sprite 10 wide, 6 and 5 do not.
        if (border[0] + border[2] > s->size.x || border[1] + border[3] > s->size.y)
            e.Fail("border", "the borders are wider than the sprite");
        s->borderLeftBottom = {border[0], border[1]};
        s->borderRightTop = {border[2], border[3]};
    }
    e.Finish();
    world.Assets().Add(std::move(s));
}

}  // namespace engine
