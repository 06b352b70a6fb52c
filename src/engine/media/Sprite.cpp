#include "engine/media/Sprite.h"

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
    if (s->pixelsPerUnit <= 0) e.Fail("pixelsPerUnit", "must be above 0");
    e.Read("pivot", s->pivot);
    e.Read("texture", s->texture);
    e.Read("offset", s->offset);
    e.Finish();
    world.Assets().Add(std::move(s));
}

}  // namespace engine
