#pragma once
#include "engine/core/Component.h"

namespace game {

// The warden looks away a moment after a scripted sequence distracts him:
// local variable 9 of the scene turns true `distractDelay` seconds later.
class WardenDistracted : public engine::Component {
public:
    static constexpr size_t DistractedLocal = 9;
    static void Describe(engine::TypeBuilder<WardenDistracted>& d);
    void DistractWardenAfterDelay();

    float distractDelay = 1;

private:
    engine::Routine Distract();
};

}  // namespace game
