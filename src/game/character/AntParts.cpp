/*
 * Finds the player character for components on the ant, and fires animation triggers only once the
 * controller is known to have them. A failed check goes to the caller's OnceWarnings, so repeated
 * attempts log the same text once.
 */
#include "game/character/AntParts.h"

#include <algorithm>

#include "adventure/player/PlayerCharacter.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"

namespace game {

void OnceWarnings::Warn(engine::Component& who, const std::string& text) {
    // Only the text is compared, not `who`: components sharing one instance would silence each
    // other's equal warnings.
    if (std::find(said_.begin(), said_.end(), text) != said_.end()) return;
    said_.push_back(text);
    who.GetLog().Warning(who.TypeName() + " on " + who.GetObject().Name() + ": " + text);
}

adventure::PlayerCharacter* AntOf(const engine::Component& c) {
    if (auto* p = c.GetObject().FindUpward<adventure::PlayerCharacter>()) return p;
    return adventure::PlayerCharacter::Of(c.GetWorld());
}

bool FireAntTrigger(engine::Component& who, engine::AnimationPlayer* anim, const char* field,
                    const std::string& trigger, OnceWarnings& warnings) {
    if (!anim) {
        warnings.Warn(who, std::string(field) + " is not set: no trigger \"" + trigger + "\"");
        return false;
    }
    const engine::AnimationController* c = anim->GetController();
    // No controller also gives -1, and `p < 0` is tested first below, so a null `c` is never read
    // through.
    const int p = c ? c->FindParameter(trigger) : -1;
    if (p < 0 || c->parameters[p].type != engine::AnimationController::ParamType::Trigger) {
        warnings.Warn(who, "the controller " + (c ? "\"" + c->name + "\"" : std::string("(none)")) + " of " + field +
                               " has no trigger \"" + trigger + "\"");
        return false;
    }
    anim->FireTrigger(trigger);
    return true;
}

}  // namespace game
