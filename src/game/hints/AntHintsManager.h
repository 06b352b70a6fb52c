#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/shell/Singleton.h"

namespace adventure {
class Hotspot;
struct Sequence;
}  // namespace adventure
namespace engine {
class AnimationPlayer;
class AudioSource;
struct AnimationController;
struct AudioClip;
struct Sprite;
class SpriteRenderer;
class World;
}  // namespace engine

namespace game {

class AntBubble;
class AntSpeech;
class SpriteText;

// One entry of the hint list: its picture ("Hint" and the hint's number in
// two digits) names the hint in every scene.
struct Hint {
    static void DescribeRecord(engine::RecordBuilder<Hint>& r);
    const engine::Sprite* hintSprite = nullptr;
    int locationIndex = 1;  // carried with the record; nothing reads it
};

// A hint known across scenes: by its picture and its place in the list of
// the manager that made it (a manager's serial tells managers apart).
struct HintEntry {
    uint64_t manager = 0;
    size_t position = 0;
    std::string picture;
    std::string Key() const { return picture + std::to_string(position); }
    bool operator==(const HintEntry& o) const { return manager == o.manager && position == o.position; }
};

// What outlives the scene: the hints on offer, the solved ones not yet
// stored, and whether a hint may be shown.
struct HintBook {
    std::vector<HintEntry> availableHints;
    std::vector<HintEntry> hintsToRemove;
    bool canShowHint = true;
    uint64_t lastSerial = 0;
    bool sceneListenerOn = false;
};

// The hints of a location, handed out one at a time in a fixed order. The
// hint on offer can be asked for again and again; once it is solved, the next
// one waits until `timeBeforeNextHint` minutes of wall-clock time have passed
// since the previous one was first handed out, and a request meanwhile shows
// the countdown. Solved hints reach the preference store only when the game
// is saved.
//
// "HintWillBeAvailableAt" is stored as ISO 8601 local time with seconds
// (2026-03-01T10:04:07), which reads back the same whatever the device's
// regional settings. A value that does not read back counts as the earliest
// moment, so the next request hands out a hint and writes a good value.
//
// Trace: `hint shown PICTURE (hint N at P)`, `hint hidden`, `hint countdown
// shown "4:07"`, `hint countdown hidden`, `hint cut short`, `hint request
// refused: WHY`, `hint reaction SEQUENCE`, `hint solved PICTURE at P`,
// `hint already solved PICTURE at P`, `hint solved: none on offer is hint N`,
// `hint check in Titles: ...`.
class AntHintsManager : public Singleton<AntHintsManager> {
public:
    static constexpr const char* AvailableAtKey = "HintWillBeAvailableAt";
    static constexpr const char* ShowNextKey = "ShouldShowNextHint";
    static constexpr int RepairGlobal = 16;
    static constexpr double PictureDelay = 0.5, PictureTime = 3.9, CountdownTime = 2, GoTime = 0.4;
    static constexpr double FirstSaveDelay = 5, SecondSaveDelay = 15;

    static void Describe(engine::TypeBuilder<AntHintsManager>& d);

    void ShowHint();
    void StopHint();
    void OnPauseEvent();
    void RemoveHint(int index);
    void RemoveKuchkaHint(int index);
    void ClearDisabledHints();
    void TryToSaveGame();
    void InitAvailableHint();

    // Seconds since 0001-01-01T00:00:00 local; 0 (the earliest) when absent
    // or unreadable.
    static int64_t HintWillBeAvailableAt(engine::World& world);
    static void SetHintWillBeAvailableAt(engine::World& world, int64_t seconds);
    static bool ShouldShowNextHint(engine::World& world);
    static void SetShouldShowNextHint(engine::World& world, bool value);
    // "M:SS" of the minutes (0-59) and whole seconds left; "0:00" once past.
    static std::string CountdownText(double secondsLeft);
    // The hint number of a picture name: "Hint07" gives "07".
    static std::string NumberOf(const std::string& picture);
    static bool InScheme(const std::string& picture);

    static HintBook& Book(engine::World& world);
    bool IsShowing() const { return IsRoutineRunning(routine_); }
    bool gameSaved = false;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    // Editor fields.
    engine::Ref<engine::Object> antTransform;
    engine::Ref<engine::Object> hintParent;
    engine::Ref<engine::SpriteRenderer> hintContent;
    engine::Ref<adventure::Hotspot> hintHotspot;
    std::vector<Hint> allHints;
    engine::Ref<engine::AnimationPlayer> hintAnimator;
    const engine::AnimationController* hintAnimatorController = nullptr;
    const engine::AnimationController* hintTimeAnimatorController = nullptr;
    const engine::Sprite* timeBackground = nullptr;
    float timeBeforeNextHint = 5;
    engine::Ref<SpriteText> spriteText;
    engine::Ref<engine::AudioSource> audioSource;
    const engine::AudioClip* startAudioClip = nullptr;
    const engine::AudioClip* stopAudioClip = nullptr;
    std::vector<const adventure::Sequence*> antReactions;
    engine::Ref<AntSpeech> antSpeech;
    engine::Ref<AntBubble> antBubble;

private:
    engine::Routine ShowHintCoroutine();
    std::optional<std::string> RefusedBecause();
    HintEntry EntryAt(size_t position) const;
    void ApplyTimingRule();
    void ShowDisplay(const engine::Sprite* picture, const engine::AnimationController* controller);
    void HideDisplay();
    void SetTextAlpha(float alpha);
    void Play(const engine::AudioClip* clip);
    void Warn(const std::string& text);
    static void OnSceneChanged(engine::World& world, const std::string& scene);

    uint64_t serial_ = 0;
    engine::RoutineHandle routine_;
    std::string showing_;  // what the running routine shows, for the trace
    engine::ListenerId pauseListener_ = 0;
    std::vector<std::string> warned_;
};

}  // namespace game
