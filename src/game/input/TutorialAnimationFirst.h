#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class AnimationPlayer;
struct Sprite;
}  // namespace engine

namespace game {

class HelpMessageController;

// The system cursor's picture as the tutorial last set it; the game draws no
// cursor of its own while the framework is off.
struct SystemCursor {
    std::string picture;
    bool visible = false;
    int madeCount = 0;  // a new picture is made at every call
};
// Makes the sprite the system cursor, hot spot at its top-left corner.
// Trace: `system cursor PICTURE`.
void CreateCursor(engine::World& world, const engine::Sprite* sprite);

// The tutorial's figure: it plays its animation (4.5 s), then for 6 s it can
// be clicked with the right button, which shows its speech bubble and, 2 s
// later, takes the current help page away. The cursor is a question mark over
// it while it can be clicked, a hand otherwise.
//
// Trace: `tutorial figure clickable` / `tutorial figure busy`, `tutorial
// figure speaks`.
class TutorialAnimationFirst : public engine::Component, public engine::PointerHandler {
public:
    static constexpr double AnimationTime = 4.5;
    static constexpr double ClickableTime = 6;
    static constexpr double SpeechTime = 2;

    static void Describe(engine::TypeBuilder<TutorialAnimationFirst>& d);

    void OnEnable() override;
    void OnDisable() override;

    unsigned PointerEvents() const override;
    void OnHoverIn(engine::PointerEvent& e) override;
    void OnHoverOut(engine::PointerEvent& e) override;
    void OnClicked(engine::PointerEvent& e) override;

    engine::Ref<HelpMessageController> helpController;
    engine::Ref<engine::AnimationPlayer> animator;
    engine::Ref<engine::Object> speech;
    const engine::Sprite* cursorHandSprite = nullptr;
    const engine::Sprite* cursorQuestionSprite = nullptr;

    bool interactable = false;
    bool overButton = false;

private:
    engine::Routine ShowLoop();
    engine::Routine Speak();
    void SetCursor(const engine::Sprite* s);
    void SetSpeech(bool on);
};

// A looping animation whose speech bubble shows from 1.2 s to 5.6 s of each cycle.
class TutorialAnimationFirst2 : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<TutorialAnimationFirst2>& d);
    void OnStart() override;

    engine::Ref<engine::AnimationPlayer> animator;
    engine::Ref<engine::Object> speech;

private:
    engine::Routine Loop();
};

}  // namespace game
