/*
 * Tells a World which media components it can make by name and which manifest lists it can read.
 * Each asset kind is tied to the static ReadEntry that turns one record into an asset.
 */
#include "engine/core/World.h"
#include "engine/media/AnimationController.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/TextResource.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"

namespace engine {

// Sprites, animation, audio, video, cameras and texts: component types and
// manifest kinds.
void RegisterMediaParts(World& world) {
    world.Types().Register<SpriteRenderer>("SpriteRenderer");
    world.Types().Register<AnimationPlayer>("AnimationPlayer");
    world.Types().Register<AudioSource>("AudioSource");
    world.Types().Register<VideoPlayer>("VideoPlayer");
    world.Types().Register<Camera>("Camera");

    auto& kinds = world.Kinds();
    // The plural name is the manifest's word for the kind; the singular kKind, such as "sprite",
    // is what the duplicate-name error shows.
    kinds.AddAssetKind("sprites", &Sprite::ReadEntry);
    kinds.AddAssetKind("clips", &AudioClip::ReadEntry);
    kinds.AddAssetKind("videos", &VideoClip::ReadEntry);
    kinds.AddAssetKind("texts", &TextResource::ReadEntry);
    kinds.AddAssetKind("controllers", &AnimationController::ReadEntry);
}

}  // namespace engine
