#include "game/input/CameraSizeController.h"

#include <sstream>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace game {

void CameraSizeController::Describe(engine::TypeBuilder<CameraSizeController>& d) {
    d.Field("camera", &CameraSizeController::camera);
}

float CameraSizeController::SizeFor(int width, int height) {
    // Whole-number division: 0 means wider than tall. A screen with no width
    // has no shape; it counts as tall rather than dividing by nothing.
    if (width <= 0) return TallSize;
    return height / width == 0 ? WideSize : TallSize;
}

void CameraSizeController::OnFrame() {
    engine::Camera* cam = camera.Get();
    if (!cam) return;
    const engine::Screen& screen = GetWorld().GetScreen();
    const float size = SizeFor(screen.width, screen.height);
    if (cam->viewSize == size) return;
    cam->viewSize = size;
    std::ostringstream line;
    line << "camera size " << cam->GetObject().Name() << " " << size;
    GetWorld().GetTrace().Add(line.str());
}

}  // namespace game
