/*
 * Registers the bubble, speech and reaction components with the world's type registry, each under
 * its own class name.
 */
#include "engine/core/World.h"
#include "game/expressions/AntBubble.h"
#include "game/expressions/AntReactions.h"
#include "game/expressions/AntSpeech.h"

namespace game {

void RegisterExpressions(engine::World& world) {
    auto& t = world.Types();
    t.Register<AntBubble>("AntBubble");
    t.Register<AntSpeech>("AntSpeech");
    t.Register<AntReactions>("AntReactions");
}

}  // namespace game
