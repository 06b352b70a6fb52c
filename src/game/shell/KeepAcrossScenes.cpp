/*
 * Hands the component's object to the world at creation, and names the component types that
 * persist this way.
 */
#include "game/shell/KeepAcrossScenes.h"

#include "engine/core/World.h"

namespace game {

bool KeepsItsObjectAcrossScenes(const std::string& typeName) {
    return typeName == "KeepAcrossScenes" || typeName == "PausePanel";
}

void KeepAcrossScenes::OnCreate() { GetWorld().KeepAcrossScenes(GetObject()); }

}  // namespace game
