#include "game/input/WalkCursorManager.h"

#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/shell/Vocabulary.h"

namespace game {

void WalkCursorManager::Describe(engine::TypeBuilder<WalkCursorManager>& d) {
    d.Handler("Show", &WalkCursorManager::Show).Handler("Hide", &WalkCursorManager::Hide);
}

namespace {
void Allow(engine::World& world, bool on) {
    // Said every time it is set, a change or not: the scene's start decides
    // it afresh, and "on as before" is as much the answer as a change.
    world.Shared<adventure::Cursor>().SetWalkCursorAllowed(on);
    world.GetTrace().Add(on ? "walk cursor on" : "walk cursor off");
}
}  // namespace

void WalkCursorManager::OnStart() {
    engine::World& world = GetWorld();
    bool allowed = true;
    if (world.ActiveSceneName() == scenes::FirstLocation) {
        const bool over = adventure::Framework::Of(world).GetLocal(locals::FirstLocationOpeningOver).value_or(false);
        allowed = over && world.Prefs().GetInt(WalkCursorEnabledKey, 1) == 1;
    }
    Allow(world, allowed);
}

void WalkCursorManager::Show() {
    Allow(GetWorld(), true);
    GetWorld().Prefs().SetInt(WalkCursorEnabledKey, 1);
}

void WalkCursorManager::Hide() {
    Allow(GetWorld(), false);
    GetWorld().Prefs().SetInt(WalkCursorEnabledKey, 0);
}

}  // namespace game
