#pragma once

// The animation names the ant's code shares with its animation controller,
// written as the content spells them. The player character plays the state
// named by its idle, walk or run name; an empty walk name means a one-shot
// animation of ours (a fall, a jump) owns the ant.
namespace game::ant {

// The default gait, which the jump (and the climb) also go back to.
inline constexpr const char* Idle = "AntIdle";
inline constexpr const char* Walk = "AntWalkC";
inline constexpr const char* Run = "AntRun";

inline constexpr const char* ScaredIdle = "AntScared";
inline constexpr const char* ScaredWalk = "AntScaredWalk";
inline constexpr const char* ScaredRun = "AntScaredRun";
inline constexpr const char* WalkLookAhead = "AntWalkLookAhead";
inline constexpr const char* WalkLookUp = "AntWalkLookUp";
inline constexpr const char* WalkLookDown = "AntWalkLookDown";
inline constexpr const char* RunScared = "AntRunScared";
// Walk name while the ant climbs (its walk and run name; the idle is ClimbingIdle).
inline constexpr const char* Climbing = "AntClimbing";
inline constexpr const char* ClimbingIdle = "AntClimbingIdle";

// Triggers.
inline constexpr const char* FallTrigger = "AntWalkFall";
inline constexpr const char* JumpTrigger = "AntJump_DL";
inline constexpr const char* JumpFallTrigger = "AntJumpFall_DL";

// The state each fidget returns to on the controller's first layer.
inline constexpr const char* EmptyState = "Empty";

}  // namespace game::ant
