#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
struct AudioClip;
class SpriteRenderer;
}  // namespace engine

namespace game {

// The sounds of the ant's faces (clapping, rolled eyes, a facepalm...). A
// reaction's handler plays its clip while the ant shows an idle frame, or when
// it is another reaction than the last; the same reaction repeating over its
// own frames stays silent after the first time. A walking ant is silent.
//
// Trace: `reaction NAME played on OBJECT`, `reaction NAME silent on OBJECT`.
class AntReactions : public engine::Component {
public:
    static constexpr const char* IdleMark = "Idle";
    // The handlers by the place of their clip in `audioClips`.
    static const std::vector<std::string>& HandlerNames();

    static void Describe(engine::TypeBuilder<AntReactions>& d);

    // The reaction called H, with its clip at place `index`.
    void PlayReaction(const std::string& name, size_t index);

    void OnFrame() override;

    // Editor fields.
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<const engine::AudioClip*> audioClips;
    engine::Ref<engine::SpriteRenderer> antSpriteRenderer;

    // Working state.
    bool canPlaySound = false;
    std::string lastAnimationName;

private:
    bool warnedClips_ = false;
};

}  // namespace game
