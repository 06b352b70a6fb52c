#pragma once
#include <optional>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
struct AudioClip;
class Object;
class World;
}  // namespace engine

namespace game {

class MusicManager;

// The locations' shared playlist, from the manifest kind "musicPlaylists":
//   {"name": "LocationMusic", "tracks": [{"clip": "musicsOnLocations0", "relativeVolume": 1}, null, ...]}
// A null track is a missing entry (the manager holds on it).
//
// Why a manifest and not a scene: the music manager must witness every change
// into a location and keep playing across them, from the main menu on, also
// when a saved game is continued; no scene of its own is visited on every
// path. So the world makes it once, kept across scenes, when the first scene
// after the start-up scene (build position 0, which only hands over) becomes
// active, and lets it hear that change too. A MusicManager placed in content
// instead takes precedence: none is made then.
struct MusicPlaylist : engine::Asset {
    static constexpr const char* kKind = "music playlist";

    struct Track {
        const engine::AudioClip* clip = nullptr;
        float relativeVolume = 1;
    };
    std::vector<std::optional<Track>> tracks;

    static void ReadEntry(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx);
};

// Registers the kind and listens for the first scene that should have music.
void InstallMusicPlaylist(engine::World& world);

// Makes the kept "MusicManager" object for `playlist` in the active scene: one
// child per present track, named after the field ("musicsOnLocations0", ...),
// with an audio source and a music sound. Returns its manager.
MusicManager& MakeKeptMusicManager(engine::World& world, const MusicPlaylist& playlist);

}  // namespace game
