#pragma once
#include "engine/core/World.h"

namespace game {

// The platform components live on one object kept across every scene,
// "PlatformServices", with a child per adapter: "SteamBrambleon" (with the
// editor's reset aid), "FacebookManager", "AndroidPermissionsCheck" and
// "OpenURL". They are made when the first scene of a run becomes active, so
// no scene file has to carry them; an adapter that the loaded content already
// has is not made a second time.
inline constexpr const char* PlatformObjectName = "PlatformServices";
void MakePlatformObjects(engine::World& world);

// Reads the asset kinds "achievements" and "stats" into the run's user-stats
// registration, entry by entry, in the shape the user-stats service reads:
//   {"api": "coward", "name": "Coward", "description": "...", "hidden": false}
//   {"name": "TotalCowardCount", "type": "int", "default": 0}
void ReadAchievementAsset(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx);
void ReadStatAsset(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx);

}  // namespace game
