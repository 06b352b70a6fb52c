#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/shell/Vocabulary.h"

namespace game {

class StreamVideo;

// The "IntroVideo" scene: plays the intro once per new game, lets the player
// skip it with the third release of Space or the pointer, then starts the
// first location with the framework's volumes back from the settings.
class IntroVideoPlayerController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<IntroVideoPlayerController>& d);

    static constexpr const char* IntroWasShowedKey = keys::IntroWasShowed;

    // Static property: the intro-seen flag in the world's preferences.
    static bool IntroWasShowed(engine::World& world);
    static void SetIntroWasShowed(engine::World& world, bool value);

    void OnStart() override;
    void OnFrame() override;

    engine::Ref<StreamVideo> streamVideo;
    bool shouldSkip = false;
    int pressedSkipCount = 0;

private:
    engine::Routine Intro();
    void SetVideoActive(bool on);
    void TurnFramework(bool on);
    void Leave();
};

}  // namespace game
