#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Image;
class LayoutRect;
}  // namespace engine

namespace game {

// The closing credits: after `startWaitTime` they climb (the block's vertical
// pivot goes from where it starts down to 0 at 1/50 a second) while the
// background turns grey and the music fades in; the third release of the
// primary button skips them. At the end, or at once when they were seen
// before, the menu panel opens and the game is saved.
//
// Trace: `credits roll`, `credits skipped`, `credits end`, `credits seen
// before`, `titles music at VOLUME` when the fade is done.
class TitlesSceneController : public engine::Component {
public:
    static constexpr const char* TitlesWasShownKey = "TitlesWasShown";
    static constexpr double ScrollTime = 50;    // one full height of the block
    static constexpr double GreyDelay = 10;     // after the scroll starts
    static constexpr double MusicFadeTime = 3;  // from 0 to a volume of 1
    static constexpr int SkipReleases = 3;

    static void Describe(engine::TypeBuilder<TitlesSceneController>& d);
    static bool TitlesWasShown(engine::World& world);
    static void SetTitlesWasShown(engine::World& world, bool on);

    void OnStart() override;
    void OnFrame() override;

    // A timed routine: the image's colour moves toward the target by the
    // frame step's fraction each frame, after `delay` seconds.
    engine::Routine ChangeColor(engine::Ref<engine::Image> image, engine::Color targetColor, double delay);

    // Editor fields.
    float startWaitTime = 0;
    engine::Ref<engine::LayoutRect> credits;
    engine::Ref<engine::Image> bg;
    engine::Color greyColor{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::AudioSource> music;

    // Working state.
    bool shouldSkip = false;
    int countOfSkips = 0;

private:
    engine::Routine Run();
    engine::Routine MusicFade();
    void Finish();
};

}  // namespace game
