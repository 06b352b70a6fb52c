#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Shows the tutorial panel the first time a game reaches its scene, holds
// the framework off while the panel is open, and remembers that it was seen.
//
// Trace: `tutorial shown`, `tutorial finished` (also when it was seen before).
class TutorialController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<TutorialController>& d);
    static bool TutorialWasShowed(engine::World& world);
    static void SetTutorialWasShowed(engine::World& world, bool on);

    void OnStart() override;

    engine::Ref<engine::Object> panel;

private:
    engine::Routine Run();
};

}  // namespace game
