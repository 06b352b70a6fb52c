/*
 * Resizes a picture every frame to the largest size that keeps its texture's aspect ratio within
 * its parent's rectangle. OnFrame gathers the texture, parent and rotation, and FitSize does the
 * arithmetic without touching any state.
 */
#include "game/media/RawImageVideoScaler.h"

#include <cmath>
#include <utility>

#include "engine/core/Object.h"
#include "engine/ui/TextureImage.h"
#include "engine/ui/LayoutRect.h"

namespace game {

void RawImageVideoScaler::Describe(engine::TypeBuilder<RawImageVideoScaler>& d) {
    d.Field("view", &RawImageVideoScaler::view);
}

engine::Vec2 RawImageVideoScaler::FitSize(engine::Vec2 texture, engine::Vec2 frame, float rotationZ) {
    float W = frame.x, H = frame.y;
    // Whole degrees, taken modulo 180 the mathematical way, so -90 counts as 90.
    const long degrees = std::lround(rotationZ);
    // The second modulo lifts negative remainders: -90 gives -90, then 90, and 270 gives 90 as
    // well. The size applies before the turn, so the frame's sides trade places.
    if (((degrees % 180) + 180) % 180 == 90) std::swap(W, H);
    const float r = texture.x / texture.y;
    float h = H;
    float w = r * h;
    // A 1600x900 texture in an 800x600 frame starts at about 1067x600, which is too wide, and ends
    // at 800x450.
    if (w > W) {
        w = W;
        h = w / r;
    }
    return {w, h};
}

void RawImageVideoScaler::OnFrame() {
    engine::TextureImage* image = view.Get();
    if (!image || !image->HasTexture()) return;
    engine::Object* parent = image->GetObject().Parent();
    auto* frame = parent ? parent->Find<engine::LayoutRect>() : nullptr;
    auto* rect = image->Find<engine::LayoutRect>();
    if (!frame || !rect) return;
    rect->SetSize(FitSize(image->GetTextureSize(), frame->GetSize(), image->GetObject().transform.Rotation().z));
}

}  // namespace game
