#pragma once
#include "adventure/camera/MainCamera.h"
#include "engine/core/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Camera.h"

namespace game {

// Two-finger pinch zoom between a fixed closest size and the attached scene
// camera's own size, which the camera gets back when the view moves on.
class PinchToZoom : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PinchToZoom>& d);

    static constexpr int NoZoomGlobal = 36;

    void OnFrame() override;

    engine::Ref<adventure::MainCamera> mainCamera;
    float orthoZoomSpeed = 0.01f;
    float minCameraSize = 3;
    float cachedCameraSize = 6;
    engine::Ref<engine::Camera> previousAttachedCamera;

private:
    void SetSize(engine::Camera& camera, float size);
};

}  // namespace game
