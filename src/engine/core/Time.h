#pragma once
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;                  // game time since start, scaled
    double deltaTime = 0;             // this frame's game-time step
    double unscaledTime = 0;          // real time since start
    double unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0;
    double timeScale = 1;
    uint64_t frameCount = 0;          // 1 in the first frame
};

}  // namespace engine
