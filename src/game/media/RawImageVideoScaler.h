#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class TextureImage;
}

namespace game {

// Keeps a video picture at its aspect ratio inside its parent's rectangle:
// as high as the parent, or as wide when it would be too wide. A picture
// turned by 90 or 270 degrees is fitted against the turned frame.
class RawImageVideoScaler : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<RawImageVideoScaler>& d);

    // The size a picture of `texture` gets in a `frame`, turned by `rotationZ` degrees.
    static engine::Vec2 FitSize(engine::Vec2 texture, engine::Vec2 frame, float rotationZ);

    void OnFrame() override;

    engine::Ref<engine::TextureImage> view;
};

}  // namespace game
