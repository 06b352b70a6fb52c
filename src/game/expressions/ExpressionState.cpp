/*
 * Creates the flags shared by bubble and speech on first use, frees them on each scene change, and
 * passes on the request to drop a hint.
 */
#include "game/expressions/ExpressionState.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/shell/GameEvents.h"

namespace game {

ExpressionState& ExpressionState::Of(engine::World& world) {
    ExpressionState& s = world.Shared<ExpressionState>();
    if (!s.sceneListenerOn) {
        s.sceneListenerOn = true;
        // The world is captured rather than s, and the listener looks the shared state up afresh
        // at every scene change.
        engine::World* w = &world;
        // Only shared state: harmless whichever component made it has gone.
        world.ActiveSceneChanged().Add([w](const engine::SceneRef&, const engine::SceneRef&) {
            ExpressionState& st = w->Shared<ExpressionState>();
            st.canShowBubble = true;
            st.canShowSpeech = true;
        });
    }
    return s;
}

void StopHintOn(engine::World& world, engine::Object* manager) {
    if (manager)
        manager->CallHandler("StopHint");
    else
        GameEvents::Of(world).thoughtOrSpeechStarting.Raise();
}

}  // namespace game
