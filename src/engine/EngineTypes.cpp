#include "engine/core/World.h"

namespace engine {

void RegisterMediaParts(World& world);  // sprites, animation, audio, video, cameras, texts
void RegisterUiParts(World& world);     // layout rectangles, images, texts, buttons, sliders, scroll views

// The engine's own component types and asset kinds, registered in every world.
void RegisterEngineBuiltins(World& world) {
    RegisterMediaParts(world);
    RegisterUiParts(world);
}

}  // namespace engine
