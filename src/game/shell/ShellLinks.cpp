/*
 * Finds other subsystems through their link interfaces, searching the world anew at each call, so
 * no pointer is kept across scene changes. The single lookups can return null, which callers have
 * to test for.
 */
#include "game/shell/ShellLinks.h"

#include "engine/core/World.h"

namespace game::links {

GoalsPanelLink* GoalsPanel(engine::World& world) { return world.FindFirst<GoalsPanelLink>(); }

ClimbingLink* Climbing(engine::World& world) { return world.FindFirst<ClimbingLink>(); }

HintsLink* Hints(engine::World& world) { return world.FindFirst<HintsLink>(); }

TouchControlsLink* TouchControls(engine::Object* o) { return o ? o->Find<TouchControlsLink>() : nullptr; }

TouchControlsLink* TouchControls(engine::World& world) { return world.FindFirst<TouchControlsLink>(); }

// GoalsPanelLink is not itself a component, so a cross-cast reaches the component side of the
// panel; when there is none, no routine starts.
void StartGoalsContentState(GoalsPanelLink& panel, bool state, float delay) {
    // The routine belongs to the goals panel, so it ends with it.
    if (auto* owner = dynamic_cast<engine::Component*>(&panel))
        owner->StartRoutine(panel.SetContentState(state, delay));
}

bool IsClimbing(engine::World& world) {
    ClimbingLink* c = Climbing(world);
    return c && c->IsClimbing();
}

void NotifyCharacterSounds(engine::World& world) {
    for (CharacterSoundLink* s : world.FindAll<CharacterSoundLink>()) s->OnSFXVolumeChanged();
}

}  // namespace game::links
