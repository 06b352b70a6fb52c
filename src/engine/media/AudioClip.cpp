/*
 * Turns one manifest entry into a clip and adds it to the world's assets, asking first for a new
 * name and a length above 0.
 */
#include "engine/media/AudioClip.h"

#include "engine/core/World.h"
#include "engine/media/ManifestEntry.h"

namespace engine {

void AudioClip::ReadEntry(World& world, const Json& entry, FieldContext& ctx) {
    ManifestEntry e(entry, ctx);
    auto c = std::make_unique<AudioClip>();
    c->name = e.RequireNewName<AudioClip>();
    e.Require("length", c->length);
    if (c->length <= 0) e.Fail("length", "a clip lasts longer than 0 seconds");
    e.Finish();
    world.Assets().Add(std::move(c));
}

}  // namespace engine
