#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
struct AudioClip;
struct Sprite;
class SpriteRenderer;
class World;
}  // namespace engine

namespace game {

class AntBubble;

// A speech picture by the ant for 4.3 seconds, with a sound as it comes and
// another 3.7 seconds later. Like the thought and the hint it stops the other
// two before it starts.
//
// Trace: `speech NAME shown on OBJECT`, `speech NAME hidden on OBJECT`,
// `speech NAME cut short on OBJECT`.
class AntSpeech : public engine::Component {
public:
    static constexpr double ShowTime = 3.7;
    static constexpr double GoTime = 0.6;

    static void Describe(engine::TypeBuilder<AntSpeech>& d);

    void ShowSpeech(int index);
    void StopSpeech();
    static bool CanShowSpeech(engine::World& world);

    void OnCreate() override;
    void OnFrame() override;

    // Editor fields.
    engine::Ref<engine::Object> antTransform;
    engine::Ref<engine::SpriteRenderer> speechContent;
    engine::Ref<engine::Object> speechParent;
    std::vector<const engine::Sprite*> allSpeeches;
    engine::Ref<engine::AudioSource> audioSource;
    const engine::AudioClip* startAudioClip = nullptr;
    const engine::AudioClip* stopAudioClip = nullptr;
    engine::Ref<AntBubble> antBubble;
    engine::Ref<engine::Object> antHintsManager;  // the object of the hint manager

private:
    engine::Routine ShowSpeechCoroutine(int index);
    void Play(const engine::AudioClip* clip);

    std::string showing_;
    std::vector<std::string> warned_;
};

}  // namespace game
