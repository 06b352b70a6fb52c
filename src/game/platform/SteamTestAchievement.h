#pragma once
#include "engine/core/Component.h"

namespace game {

// A development aid: inside the editor, Left Shift held with R pressed clears
// every stat and achievement through SteamBrambleon::ResetAllStats(). In a
// player's build (the platform does not report the editor) it does nothing.
class SteamTestAchievement : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SteamTestAchievement>&) {}
    void OnFrame() override;
};

}  // namespace game
