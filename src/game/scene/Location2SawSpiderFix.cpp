/*
 * The import mark is a stored preference, so this applies at every start while it stays set.
 */
#include "game/scene/Location2SawSpiderFix.h"

#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "game/shell/AutoSave.h"

namespace game {

void Location2SawSpiderFix::OnStart() {
    if (AutoSave::IsLoadedFromCloud(GetWorld())) adventure::Framework::Of(GetWorld()).SetLocal(SawSpiderLocal, true);
}

}  // namespace game
