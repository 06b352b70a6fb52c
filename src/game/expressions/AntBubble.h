#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AnimationPlayer;
class AudioSource;
struct AudioClip;
struct Sprite;
class SpriteRenderer;
class World;
}  // namespace engine

namespace game {

class AntSpeech;

// The ant's thought bubble. Sequences ask for a thought by its number (its
// place in `allThoughts`); every 33 seconds the bubble also shows one of the
// stored target thoughts at random, never the same one twice running while
// there is a choice. One expression at a time: a thought stops the speech
// picture and the hint first, and either of them stops the thought.
//
// Trace: `thought NAME shown on OBJECT` (` (random)` for a target thought),
// `thought NAME hidden on OBJECT` when a display ends, `thought NAME cut short
// on OBJECT` when it is stopped while its picture shows.
class AntBubble : public engine::Component {
public:
    static constexpr const char* TargetListKey = "TargetThoughtsList";
    static constexpr const char* ShowTrigger = "ShowBubble";
    static constexpr double TimerPeriod = 33;
    static constexpr int TargetThoughtsGlobal = 31;  // random target thoughts only while it is set

    static void Describe(engine::TypeBuilder<AntBubble>& d);

    void ShowThought(int index);
    void StopThought();
    void AddThoughtToTargetList(int value);
    void RemoveThoughtFromTargetList(int value);
    void ShowRandomTargetThought();

    // The stored list of target thoughts: read afresh, written whole.
    static std::vector<int> TargetThoughtsList(engine::World& world);
    static void SetTargetThoughtsList(engine::World& world, const std::vector<int>& list);
    // The stored text form: the numbers one per line, nothing after the last.
    static std::string JoinThoughts(const std::vector<int>& list);
    static std::vector<int> SplitThoughts(const std::string& text);

    static bool CanShowBubble(engine::World& world);
    bool IsShowing() const;

    void OnCreate() override;
    void OnFrame() override;

    // Editor fields.
    engine::Ref<engine::Object> antTransform;
    engine::Ref<engine::AnimationPlayer> bubbleAnimator;
    engine::Ref<engine::SpriteRenderer> bubbleContent;
    engine::Ref<engine::SpriteRenderer> bubbleParent;
    std::vector<const engine::Sprite*> allThoughts;
    engine::Ref<engine::AudioSource> audioSource;
    const engine::AudioClip* startAudioClip = nullptr;
    const engine::AudioClip* stopAudioClip = nullptr;
    engine::Ref<AntSpeech> antSpeech;
    engine::Ref<engine::Object> antHintsManager;  // the object of the hint manager

private:
    engine::Routine Timer();
    engine::Routine ShowThoughtCoroutine(int index);
    void StartDisplay(int index, bool random);
    // Warns once; false when the number has no picture.
    bool HasThought(int index);
    void Play(const engine::AudioClip* clip);

    std::string showing_;  // the picture of the display under way, if any
    std::vector<std::string> warned_;
};

}  // namespace game
