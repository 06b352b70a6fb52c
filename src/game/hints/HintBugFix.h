#pragma once
#include "engine/core/Component.h"

namespace game {

// Five hint keys that an older build left unstored: five seconds into the
// scene, when global variable 16 says so, they are stored as solved (hint 7
// at positions 17, 18 and 20, hint 33 at 21 and 22). The hint manager sees
// them at its next rebuild.
//
// Trace: `hint keys repaired` when it stores them.
class HintBugFix : public engine::Component {
public:
    static constexpr double Delay = 5;
    static constexpr int RepairGlobal = 16;
    static constexpr const char* Keys[] = {"Hint0717", "Hint0718", "Hint0720", "Hint3321", "Hint3322"};

    static void Describe(engine::TypeBuilder<HintBugFix>& d);
    void OnStart() override;

private:
    engine::Routine Repair();
};

}  // namespace game
