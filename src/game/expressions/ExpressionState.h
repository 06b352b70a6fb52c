#pragma once
#include "engine/core/Event.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game {

// What the ant's thought bubble and speech picture share across scenes: the
// flags that say whether a display may start, and the last thought picked at
// random (kept for the run, never saved).
struct ExpressionState {
    bool canShowBubble = true;
    bool canShowSpeech = true;
    int lastShownRandomThought = -1;
    // The scene-change listener that frees both flags, put on once per run:
    // every bubble and speech component would otherwise add one of its own.
    bool sceneListenerOn = false;

    static ExpressionState& Of(engine::World& world);
};

// Takes the hint off the screen before a thought or speech shows: the hint
// manager on `manager` (a component's antHintsManager) by its handler, or,
// with none named, the scene's own, which hears the shared event.
void StopHintOn(engine::World& world, engine::Object* manager);

}  // namespace game
