/*
 * Turns one manifest record into a VideoClip and works out its frame count. Once the checks have
 * passed, the clip's own picture and sound are filled in from its fields.
 */
#include "engine/media/VideoClip.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/media/ManifestEntry.h"

namespace engine {

// Rounded, not cut: 0.29 s at 100 frames a second multiplies to just under 29 in doubles and still
// gives 29.
long VideoClip::FrameCount() const { return static_cast<long>(std::llround(duration * frameRate)); }

void VideoClip::ReadEntry(World& world, const Json& entry, FieldContext& ctx) {
    ManifestEntry e(entry, ctx);
    auto v = std::make_unique<VideoClip>();
    v->name = e.RequireNewName<VideoClip>();
    e.Require("width", v->width);
    e.Require("height", v->height);
    e.Require("duration", v->duration);
    e.Read("frameRate", v->frameRate);
    e.Read("audio", v->hasAudio);
    if (v->width <= 0) e.Fail("width", "must be above 0");
    if (v->height <= 0) e.Fail("height", "must be above 0");
    if (v->duration <= 0) e.Fail("duration", "a video lasts longer than 0 seconds");
    // Bounded so that a frame number always fits: duration x rate stays far inside a long.
    if (v->duration > MaxDuration) e.Fail("duration", "a video lasts at most 24 hours");
    // Both limits together allow 86400 x 1000 = 86.4 million frames, which fits even a 32-bit
    // long.
    if (!(v->frameRate > 0 && v->frameRate <= MaxFrameRate)) e.Fail("frameRate", "must be above 0 and at most 1000");
    e.Finish();
    v->picture.name = v->name;
    v->picture.width = v->width;
    v->picture.height = v->height;
    v->sound.name = v->name;
    v->sound.length = v->duration;
    world.Assets().Add(std::move(v));
}

}  // namespace engine
