/*
 * Reads the one music playlist from the manifest and turns it into a live MusicManager at the
 * first active scene whose build index is not 0. InstallMusicPlaylist registers the manifest
 * reader and the scene listener. When that scene arrives, the listener builds the manager from the
 * stored playlist and passes it the scene's name. A per-world flag limits this to one attempt, so
 * manifest entries must be loaded before that scene becomes active.
 */
#include "game/media/MusicPlaylist.h"

#include <exception>
#include <memory>
#include <string>

#include "adventure/sound/SoundComponent.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ManifestEntry.h"
#include "game/media/MusicManager.h"

namespace game {

namespace {

struct MusicBootstrap {
    bool settled = false;  // the first scene after the start-up scene has been seen
};

void OnSceneChanged(engine::World& world, const engine::SceneRef& now) {
    auto& boot = world.Shared<MusicBootstrap>();
    if (boot.settled || now.buildIndex == 0) return;
    // Set before the checks below, so a world with no playlist, or one where making the manager
    // throws, does not try again at the next scene.
    boot.settled = true;
    if (MusicManager::InstanceIfAny(world)) return;  // content placed one
    auto playlists = world.Assets().All<MusicPlaylist>();
    if (playlists.empty()) return;
    // A scene load calls this, outside the engine's hook guard.
    try {
        // ReadEntry refuses a second playlist, so the front one is the only one.
        MusicManager& manager = MakeKeptMusicManager(world, *playlists.front());
        // Made while this change is announced, so it would only hear the next one.
        manager.OnActiveSceneChanged(now.name);
    } catch (const std::exception& e) {
        world.GetLog().Error(std::string("music manager not made: ") + e.what());
    }
}

}  // namespace

void MusicPlaylist::ReadEntry(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx) {
    engine::ManifestEntry e(entry, ctx);
    auto p = std::make_unique<MusicPlaylist>();
    p->name = e.RequireNewName<MusicPlaylist>();
    // The locations share one playlist; a second would never be heard.
    if (!world.Assets().All<MusicPlaylist>().empty()) e.Fail("name", "the game has one music playlist");
    if (!e.Has("tracks")) e.FailHere("needs \"tracks\"");
    const engine::Json& list = e.At("tracks");
    if (!list.is_array()) e.Fail("tracks", "expected a list, got " + engine::JsonKind(list));
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_null()) {
            // An empty slot keeps later tracks at their positions: in [a, null, b], b stays at
            // index 2.
            p->tracks.emplace_back(std::nullopt);
            continue;
        }
        engine::ManifestEntry t(list[i], ctx, "tracks[" + std::to_string(i) + "]");
        Track track;
        t.Require("clip", track.clip);
        t.Read("relativeVolume", track.relativeVolume);
        t.Finish();
        p->tracks.emplace_back(track);
    }
    e.Finish();
    // Added last, so the check for an existing playlist sees only earlier entries, not this one.
    world.Assets().Add(std::move(p));
}

MusicManager& MakeKeptMusicManager(engine::World& world, const MusicPlaylist& playlist) {
    engine::Object& root = world.CreateObject("MusicManager");
    // Built inactive, so the manager wakes up with its playlist already filled in.
    root.SetLive(false);
    world.KeepAcrossScenes(root);
    MusicManager& manager = root.Attach<MusicManager>();
    for (size_t i = 0; i < playlist.tracks.size(); ++i) {
        const auto& track = playlist.tracks[i];
        if (!track) {
            // The empty reference keeps manager indexes equal to playlist indexes, which the
            // stored current index relies on.
            manager.musicsOnLocations.emplace_back();
            continue;
        }
        engine::Object& o = world.CreateObject("musicsOnLocations" + std::to_string(i), &root);
        auto& source = o.Attach<engine::AudioSource>();
        source.SetClip(track->clip);
        auto& sound = o.Attach<adventure::SoundComponent>();
        sound.soundType = adventure::SoundType::Music;
        sound.relativeVolume = track->relativeVolume;
        manager.musicsOnLocations.emplace_back(&sound);
    }
    // The manager's OnCreate checks the stored track index against the list's size and skips that
    // check when the list is empty, so the list must be complete by now.
    root.SetLive(true);
    return manager;
}

void InstallMusicPlaylist(engine::World& world) {
    world.Kinds().AddAssetKind("musicPlaylists", &MusicPlaylist::ReadEntry);
    engine::World* w = &world;
    // Captures the pointer by value because the listener outlives this call; the listener is not
    // removed here, so the settled flag is what makes later changes do nothing.
    world.ActiveSceneChanged().Add([w](const engine::SceneRef&, const engine::SceneRef& now) { OnSceneChanged(*w, now); });
}

}  // namespace game
