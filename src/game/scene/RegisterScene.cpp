/*
 * Enters the scene components in the world's type registry, each under a string that matches its
 * class name.
 */
#include "engine/core/World.h"
#include "game/scene/ActiveZone.h"
#include "game/scene/AntHotspot.h"
#include "game/scene/FatAntController.h"
#include "game/scene/FleaVolume.h"
#include "game/scene/HotspotDoubleClick.h"
#include "game/scene/Location2SawSpiderFix.h"
#include "game/scene/SpiderDropSync.h"
#include "game/scene/TakeKuchka2WhileAntSleep.h"
#include "game/scene/TriggerStateController.h"
#include "game/scene/WardenDistracted.h"

namespace game {

// The strings are separate from the C++ identifiers: renaming a class does not change its
// registered name. A new component in this folder needs its header included above and its own line
// here.
void RegisterScene(engine::World& world) {
    auto& t = world.Types();
    t.Register<ActiveZone>("ActiveZone");
    t.Register<FatAntController>("FatAntController");
    t.Register<TakeKuchka2WhileAntSleep>("TakeKuchka2WhileAntSleep");
    t.Register<SpiderDropSync>("SpiderDropSync");
    t.Register<WardenDistracted>("WardenDistracted");
    t.Register<Location2SawSpiderFix>("Location2SawSpiderFix");
    t.Register<FleaVolume>("FleaVolume");
    t.Register<TriggerStateController>("TriggerStateController");
    t.Register<AntHotspot>("AntHotspot");
    t.Register<HotspotDoubleClick>("HotspotDoubleClick");
}

}  // namespace game
