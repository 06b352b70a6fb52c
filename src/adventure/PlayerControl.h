#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace adventure {

// The animation names the player character walks, runs and stands with.
struct PlayerNames {
    std::string idle, walk, run;
    bool operator==(const PlayerNames&) const = default;
};

// What the framework needs of the player character: where it is, walking it
// somewhere, and the names a save keeps. The standard one talks to the
// PlayerCharacter component in the loaded scenes; tests give their own.
class PlayerControl {
public:
    virtual ~PlayerControl() = default;
    virtual bool Present() = 0;  // a player character is in the loaded scenes
    virtual engine::Vec3 Position() = 0;
    virtual void SetPosition(engine::Vec3 p) = 0;
    virtual void MoveTo(engine::Vec3 target, bool run) = 0;
    virtual bool IsMovingAlongPath() = 0;
    virtual void Halt() = 0;
    // The hotspot the current walk leads to: `onArrived` runs once on arrival;
    // Halt, CancelWalkToHotspot or a new MoveTo drop it.
    virtual void SetWalkToHotspotTarget(engine::Ref<engine::Component> hotspot, std::function<void()> onArrived) = 0;
    virtual void CancelWalkToHotspot() = 0;
    virtual bool IsWalkingToHotspot() = 0;
    // Back to the player as its scene made it (names, speeds, facing).
    virtual void ResetToDefault() = 0;
    virtual PlayerNames Names() = 0;
    virtual void SetNames(const PlayerNames& names) = 0;
};

std::unique_ptr<PlayerControl> MakeStandardPlayerControl(engine::World& world);

// What a save keeps of the player.
struct PlayerSnapshot {
    std::string scene;  // restored only on entering this scene
    engine::Vec3 position;
    PlayerNames names;
};

}  // namespace adventure
