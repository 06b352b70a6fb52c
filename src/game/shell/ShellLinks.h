#pragma once
#include "engine/core/Routine.h"

namespace engine {
class Component;
class Object;
class World;
}  // namespace engine

namespace game {

// What the shell asks of subsystems that are built on top of it: the goals
// panel, the touch controls, the climbing animation, the character sounds and
// the hint manager.
// Each of those components also derives from the matching interface here; the
// shell finds them among the live components, and when none is there the step
// that needed it is skipped. The shell never includes their headers.

// The goals panel (one per scene, kept across scenes once made).
class GoalsPanelLink {
public:
    virtual ~GoalsPanelLink() = default;
    virtual bool IsVisible() = 0;
    virtual void Hide() = 0;
    // A timed routine the panel runs on itself (the shell starts it there).
    virtual engine::Routine SetContentState(bool state, float delay) = 0;
    virtual void InitItems() = 0;
};

// The on-screen touch controls, hidden while the menu panel is open; their
// inventory bar is put away when a video cutscene starts.
class TouchControlsLink {
public:
    virtual ~TouchControlsLink() = default;
    virtual void SetContentState(bool state) = 0;
    virtual void SetInventoryState(bool state, bool immediately) = 0;
};

// The climbing animation of the player character.
class ClimbingLink {
public:
    virtual ~ClimbingLink() = default;
    virtual bool IsClimbing() = 0;
};

// A sound bound to the ant's animation frames, which keeps its own volume.
class CharacterSoundLink {
public:
    virtual ~CharacterSoundLink() = default;
    virtual void OnSFXVolumeChanged() = 0;
};

// The hint manager, told just before an autosave so its solved hints are
// stored with the save.
class HintsLink {
public:
    virtual ~HintsLink() = default;
    virtual void OnPauseEvent() = 0;
};

namespace links {
// The first live one on an active object, or null.
GoalsPanelLink* GoalsPanel(engine::World& world);
ClimbingLink* Climbing(engine::World& world);
HintsLink* Hints(engine::World& world);
// The touch controls on `o` (the menu panel's `mobileInputButtons`), or null.
TouchControlsLink* TouchControls(engine::Object* o);
// The first live touch controls of the loaded scenes, or null.
TouchControlsLink* TouchControls(engine::World& world);

// Runs the goals panel's SetContentState on the goals panel itself.
void StartGoalsContentState(GoalsPanelLink& panel, bool state, float delay);
// Whether the player character climbs now; false while nothing climbs.
bool IsClimbing(engine::World& world);
// Every character sound on an active object in the loaded scenes.
void NotifyCharacterSounds(engine::World& world);
}  // namespace links

}  // namespace game
