#pragma once
#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Texture.h"

namespace engine {

class World;

// A video: picture size, length and frame rate, and optionally a sound track.
// The picture and the track are parts of the clip (named after it), so a
// player can hand them to a raw image or an audio source and they stay valid
// for the whole run like every asset.
struct VideoClip : Asset {
    static constexpr const char* kKind = "video";

    int width = 0;   // pixels
    int height = 0;
    static constexpr double MaxDuration = 24 * 60 * 60;  // seconds
    static constexpr double MaxFrameRate = 1000;
    double duration = 0;   // seconds, at most MaxDuration
    double frameRate = 30;  // at most MaxFrameRate
    bool hasAudio = false;

    Texture picture;  // width x height
    AudioClip sound;  // duration long; meaningful only with hasAudio

    long FrameCount() const;

    // Manifest kind "videos".
    static void ReadEntry(World& world, const Json& entry, FieldContext& ctx);
};

}  // namespace engine
