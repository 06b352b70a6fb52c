#include "game/media/MusicManager.h"

#include <exception>

#include "adventure/Framework.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/shell/Vocabulary.h"

namespace game {

namespace {

// Locations the music singles out beside the shared scene names.
constexpr const char* SecondLocation = "2_LOCATION";
constexpr const char* SixthLocation = "6_LOCATION";
// Any of these true in "2_LOCATION" keeps that location silent.
constexpr int SilencingGlobals[] = {6, 18, 19};

}  // namespace

void MusicManager::Describe(engine::TypeBuilder<MusicManager>& d) {
    d.Field("musicsOnLocations", &MusicManager::musicsOnLocations)
        .Handler("StopAll", &MusicManager::StopAll)
        .Handler("FadeOutAll", &MusicManager::FadeOutAll)
        .Handler("FadeInCurrent", &MusicManager::FadeInCurrent);
}

void MusicManager::OnCreate() {
    ClaimInstance();
    sceneListener_ = GetWorld().ActiveSceneChanged().AddOwned(
        this, [this](const engine::SceneRef&, const engine::SceneRef& now) { OnActiveSceneChanged(now.name); });
    currentMusicIndex = GetWorld().Prefs().GetInt(CurrentMusicIndexKey, 0);
    // The playlist may have shrunk since the index was stored: an index that
    // names no entry would hold the routine for good, so start from the top.
    const int count = static_cast<int>(musicsOnLocations.size());
    if (count > 0 && (currentMusicIndex < 0 || currentMusicIndex >= count)) {
        GetLog().Warning("stored music index " + std::to_string(currentMusicIndex) + " is outside the playlist of " +
                         std::to_string(count) + " tracks; starting from the first");
        currentMusicIndex = 0;
    }
}

void MusicManager::OnDisable() { GetWorld().Prefs().SetInt(CurrentMusicIndexKey, currentMusicIndex); }

void MusicManager::OnDestroy() {
    if (sceneListener_) GetWorld().ActiveSceneChanged().Remove(sceneListener_);
    sceneListener_ = 0;
}

adventure::SoundComponent* MusicManager::Entry(int index) const {
    if (index < 0 || index >= static_cast<int>(musicsOnLocations.size())) return nullptr;
    return musicsOnLocations[static_cast<size_t>(index)].Get();
}

bool MusicManager::IsPlaying() const {
    for (auto& m : musicsOnLocations)
        if (auto* s = m.Get(); s && s->IsPlaying()) return true;
    return false;
}

bool MusicManager::SilencedIn2Location() const {
    auto* fw = GetWorld().FindShared<adventure::Framework>();
    if (!fw) return false;
    // Both what sequences did and what the content defines count.
    for (int id : SilencingGlobals)
        if (fw->GetGlobal(id) || fw->GetGlobalInitial(id)) return true;
    return false;
}

void MusicManager::OnActiveSceneChanged(const std::string& sceneName) {
    // Called from the scene load, outside the engine's hook guard.
    try {
        // Whole names: a location's own music rule is no substring test.
        const bool stopHere = sceneName == scenes::MainMenu || sceneName == scenes::FirstLocation ||
                              sceneName == SixthLocation || sceneName == scenes::Titles ||
                              (sceneName == SecondLocation && SilencedIn2Location());
        if (stopHere) {
            StopAll();
        } else if (!IsPlaying() && sceneName != scenes::Loader) {
            StartPlaylist();
        }
    } catch (const std::exception& e) {
        GetLog().Error(std::string("MusicManager: scene change to ") + sceneName + " failed: " + e.what());
    }
}

void MusicManager::StartPlaylist() {
    // One playlist at a time: a change that finds the music silent while the
    // routine is between tracks (or holding on a missing entry) restarts it
    // rather than running a second one beside it.
    StopPlaylist();
    playlist_ = StartRoutine(PlaylistRoutine());
}

void MusicManager::StopPlaylist() {
    if (playlist_) StopRoutine(playlist_);
    playlist_ = {};
}

void MusicManager::StopAll() {
    StopPlaylist();
    for (auto& m : musicsOnLocations)
        if (auto* s = m.Get()) s->Stop();
}

void MusicManager::FadeOutAll() {
    StopPlaylist();
    for (auto& m : musicsOnLocations)
        if (auto* s = m.Get()) s->FadeOut(FadeOutAllDuration);
}

void MusicManager::FadeInCurrent() {
    if (auto* s = Entry(currentMusicIndex)) s->FadeIn(TrackFadeDuration, true);
}

engine::Routine MusicManager::PlaylistRoutine() {
    for (;;) {
        adventure::SoundComponent* track = Entry(currentMusicIndex);
        if (!track) {
            co_await engine::NextFrame();
            continue;
        }
        track->FadeIn(TrackFadeDuration, true);
        bool lost = false;
        while (musicPlayedTimes < 2) {
            // Looked up again after every wait: the entry may have gone meanwhile.
            track = Entry(currentMusicIndex);
            if (!track) {
                lost = true;
                break;
            }
            ++musicPlayedTimes;
            const double length = track->ClipLength();
            co_await engine::Seconds(length);
        }
        if (lost) continue;  // back to holding on the missing entry
        musicPlayedTimes = 0;
        if (auto* t = Entry(currentMusicIndex)) t->FadeOut(TrackFadeDuration);
        co_await engine::Seconds(TrackFadeDuration);
        const int count = static_cast<int>(musicsOnLocations.size());
        currentMusicIndex = currentMusicIndex + 1 >= count ? 0 : currentMusicIndex + 1;
    }
}

}  // namespace game
