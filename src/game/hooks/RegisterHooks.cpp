#include "adventure/Framework.h"
#include "engine/core/Guarded.h"
#include "engine/core/World.h"
#include "game/hooks/AntGameHelper.h"
#include "game/platform/PlatformServices.h"

namespace game {

void RegisterHooks(engine::World& world) {
    world.Types().Register<AntGameHelper>("AntGameHelper");

    // The name is only the framework's last resort: a scene's own "hookObject"
    // section or the content's settings still win. It is set here rather than
    // in a manifest because the framework's settings entry is one per run and
    // also carries the start-up sequence and items, which are not ours.
    if (auto* framework = world.FindShared<adventure::Framework>())
        framework->SetHookObjectName(AntGameHelper::DefaultObjectName);

    // The hook object comes with the first scene, whichever it is.
    engine::World* w = &world;
    world.ActiveSceneChanged().Add([w](const engine::SceneRef&, const engine::SceneRef&) {
        engine::Guarded(*w, "Making the hook object", [w] { MakeHookObject(*w); });
    });
}

}  // namespace game
