#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AnimationPlayer;
class SpriteRenderer;
}  // namespace engine

namespace game {

// The drop hanging from the spider keeps time with it: each frame that shows
// one of the spider's key frames fires the drop's matching trigger.
class SpiderDropSync : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SpiderDropSync>& d);
    // The drop's trigger for a spider frame, or null.
    static const char* DropTriggerFor(const std::string& frameName);
    void OnFrame() override;

    engine::Ref<engine::SpriteRenderer> spiderSprite;
    engine::Ref<engine::AnimationPlayer> dropAnimator;
};

}  // namespace game
