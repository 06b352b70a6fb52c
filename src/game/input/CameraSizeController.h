#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Camera.h"

namespace game {

// A camera whose size follows only whether the screen is wider than tall.
class CameraSizeController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CameraSizeController>& d);

    static constexpr float WideSize = 11;
    static constexpr float TallSize = 9;
    static float SizeFor(int width, int height);

    void OnFrame() override;

    engine::Ref<engine::Camera> camera;
};

}  // namespace game
