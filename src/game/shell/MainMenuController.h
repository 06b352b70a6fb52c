#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class World;
class AnimationPlayer;
class AudioSource;
class Canvas;
class World;
struct AudioClip;
}  // namespace engine

namespace game {

// The class-level flags of the main menu, kept in the world.
struct MainMenuShared {
    bool shouldStartNewGame = false;
    // The main menu has looked for a save (at 11.188 s) in this run: a cloud
    // save that lands later is no longer taken over.
    bool lookedForSave = false;
};

// The "MainMenu" scene: the logos and their sounds, the fade-out, then either
// the loading screen and the saved game, or the menu panel as the start screen.
class MainMenuController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<MainMenuController>& d);

    // Set when a new game is confirmed; cleared once the intro is asked for.
    // While it is set the main menu does not continue a saved game.
    static bool ShouldStartNewGame(engine::World& world);
    static void SetShouldStartNewGame(engine::World& world, bool value);
    static bool HasLookedForSave(engine::World& world);

    // When the steps of the routine fall due, counted from its start.
    static constexpr double AudioAt = 0.5;
    static constexpr double QuillfernAt = AudioAt + 0.2;
    static constexpr double BrambleonAt = QuillfernAt + 4.167;
    static constexpr double VeldtrineAt = BrambleonAt + 3.321;
    static constexpr double FadeOutAt = VeldtrineAt + 2;
    static constexpr double DecideAt = FadeOutAt + 1;  // 11.188: the menu panel, or the loading screen
    static constexpr double LoadAt = DecideAt + 1;     // 12.188: the saved game

    void OnCreate() override;
    void OnStart() override;

    engine::Ref<engine::Canvas> mainCanvas;
    engine::Ref<engine::Canvas> loadingCanvas;
    engine::Ref<engine::AnimationPlayer> veldtrineLogo;
    engine::Ref<engine::AnimationPlayer> brambleonLogo;
    engine::Ref<engine::AnimationPlayer> quillfernLogo;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<const engine::AudioClip*> audioClips;

private:
    engine::Routine MainMenuRoutine();
    // Seconds from now until `at` past `since`: each step waits for its own
    // moment, so the rounding of waits to frames does not add up.
    double Until(double since, double at) const;
    void FadeCanvas(engine::Canvas* canvas, float alpha, float duration, bool realTime);
    void OpenMenuPanel();
    void ContinueOrStartNewGame();
};

}  // namespace game
