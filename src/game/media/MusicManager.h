#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/shell/Singleton.h"

namespace engine {
class World;
}
namespace adventure {
class SoundComponent;
}

namespace game {

// The locations' background music: a playlist of framework music sounds, each
// faded in, given two clip lengths, faded out, then the next one. Every change
// of the active scene decides whether the music stops, starts or goes on.
//
// One lives for the whole run (see MusicPlaylist.h for where it is made). Its
// static `instance` is the manager created last in the world, or none once it
// is gone.
class MusicManager : public Singleton<MusicManager, InstanceRule::LastCreated> {
public:
    static void Describe(engine::TypeBuilder<MusicManager>& d);

    static constexpr const char* CurrentMusicIndexKey = "CurrentMusicIndex";
    static constexpr float TrackFadeDuration = 3;    // playlist fades, and FadeInCurrent
    static constexpr float FadeOutAllDuration = 1;

    // Stops the playlist routine and every present entry at once.
    void StopAll();
    // Stops the playlist routine and fades every present entry out over 1 s.
    void FadeOutAll();
    // Fades the current entry in over 3 s, looping; the routine stays stopped.
    void FadeInCurrent();
    // Whether any present entry plays.
    bool IsPlaying() const;

    // What a change of the active scene to `sceneName` does to the music.
    void OnActiveSceneChanged(const std::string& sceneName);

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Editor field: the playlist in play order; entries may be missing.
    std::vector<engine::Ref<adventure::SoundComponent>> musicsOnLocations;
    // The track that plays or plays next.
    int currentMusicIndex = 0;
    // Clip lengths the current track has been given; kept across restarts of
    // the playlist, for as long as the manager lives.
    int musicPlayedTimes = 0;

private:
    engine::Routine PlaylistRoutine();
    void StartPlaylist();
    void StopPlaylist();
    adventure::SoundComponent* Entry(int index) const;
    bool SilencedIn2Location() const;

    engine::RoutineHandle playlist_;
    engine::ListenerId sceneListener_ = 0;
};

}  // namespace game
