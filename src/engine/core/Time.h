#pragma once
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;                  // game time since start, scaled
    double step = 0;             // this frame's game-time step
    double realTime = 0;          // real time since start
    double realStep = 0;
    double realSinceStart = 0;
    double timeFactor = 1;
    uint64_t frameNumber = 0;          // 1 in the first frame
};

}  // namespace engine
