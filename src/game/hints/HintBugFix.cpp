/*
 * After a delay, tests a framework global: if the test fails the routine ends with nothing written
 * or traced, otherwise each listed key is set to 1.
 */
#include "game/hints/HintBugFix.h"

#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace game {

void HintBugFix::Describe(engine::TypeBuilder<HintBugFix>&) {}

void HintBugFix::OnStart() { StartRoutine(Repair()); }

engine::Routine HintBugFix::Repair() {
    co_await engine::Seconds(Delay);
    engine::World& world = GetWorld();
    if (!adventure::Framework::Of(world).GetGlobal(RepairGlobal)) co_return;
    for (const char* key : Keys) world.Prefs().SetInt(key, 1);
    world.GetTrace().Add("hint keys repaired");
}

}  // namespace game
