#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/Singleton.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class Object;
class Slider;
class Text;
struct AudioClip;
struct SceneRef;
}  // namespace engine

namespace adventure {
class SoundComponent;
}

namespace game {

// The game's one menu panel: the start screen in the main menu, the pause menu
// in a location (opening it saves), and the last screen after the credits. Its
// settings page holds the two volume sliders and the language selector.
//
// The component sits on the root object that holds `pausePanel` (which is
// inactive while the panel is closed, so it cannot carry the component that
// opens it); that root, with the panel and the component, outlives every
// scene from the panel's creation on.
class PausePanel : public Singleton<PausePanel> {
public:
    static void Describe(engine::TypeBuilder<PausePanel>& d);

    // The player settings, read from and written to the preference store at
    // every use.
    using Languages = game::Languages;
    static float MusicVolume(engine::World& world) { return settings::MusicVolume(world); }
    static void SetMusicVolume(engine::World& world, float v) { settings::SetMusicVolume(world, v); }
    static float SFXVolume(engine::World& world) { return settings::SFXVolume(world); }
    static void SetSFXVolume(engine::World& world, float v) { settings::SetSFXVolume(world, v); }
    static int LanguageIndex(engine::World& world) { return settings::LanguageIndex(world); }
    static void SetLanguageIndex(engine::World& world, int v) { settings::SetLanguageIndex(world, v); }

    // Operations other parts call.
    void SetPausePanelState(bool isVisible, bool saveGame, bool showSaveLogo);
    void OnOpenMenu();
    bool CanBeOpened();
    bool TryToSaveGame();
    bool PanelEnabled() const;
    void PlayErrorSound();
    void PlayOnClickSound(bool isAntSound, int soundIndex, bool forcePlaying);

    // Bound to controls in content.
    void OnMusicVolumeChanged();
    void OnSFXVolumeChanged();
    void OnLanguageChanged(bool next);
    void PlayOnEnterSound(const engine::AudioClip* clip);
    void ShowOnTitlesScreen();

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

    // Editor fields, in the editor's order.
    engine::Ref<engine::Object> pausePanel;
    engine::Ref<engine::Image> logo;
    engine::Ref<engine::Image> savingLogo;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioSource> audioSourceMusic;
    const engine::AudioClip* openSound = nullptr;
    const engine::AudioClip* errorSound = nullptr;
    std::vector<const engine::AudioClip*> clickSounds;
    std::vector<const engine::AudioClip*> antSounds;
    engine::Ref<engine::Object> buttonsPanel;
    engine::Ref<engine::Object> settingsPanel;
    engine::Ref<engine::Object> aboutPanel;
    engine::Ref<engine::Object> gamepadSettingsPanel;
    engine::Ref<engine::Object> newGamePanel;
    engine::Ref<engine::Object> exitGamePanel;
    engine::Ref<engine::Object> mobileInputButtons;  // the touch controls (they hear GameEvents::menuPanelShown)
    engine::Ref<engine::Object> howToPlayPanel;
    engine::Ref<engine::Object> mainContentPanel;
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::Button> newGameButton;
    engine::Ref<engine::Button> confirmNewGameButton;
    engine::Ref<engine::Button> cancelNewGameButton;
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::Button> aboutButton;
    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> confirmExitButton;
    engine::Ref<engine::Button> cancelExitButton;
    engine::Ref<engine::Button> closeSettingsButton;
    engine::Ref<engine::Button> closeAboutButton;
    engine::Ref<engine::Button> closeGamepadSettingsButton;
    engine::Ref<engine::Button> openHowToPlayButton;
    engine::Ref<engine::Button> closeHowToPlayButton;
    engine::Ref<engine::Text> languageName;
    engine::Ref<engine::Text> newGameButtonText;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> sfxSlider;
    std::vector<engine::Ref<engine::Image>> antParts;

    // The framework's sounds of the loaded scenes: absent until the first
    // change of active scene, rebuilt at each one.
    std::optional<std::vector<engine::Ref<adventure::SoundComponent>>> sounds;

    static bool IsValidScene(const std::string& scene);

private:
    void WireButtons();
    void OnActiveSceneChanged();
    void StartNewGame();
    void DeletePreferences();
    void FadeUI(bool state);
    engine::Routine ShowSaveLogo(bool show);
    // A page switch: `goOut` shrinks away, then `goIn` grows in.
    engine::Routine ShowSettingsPanel(engine::Ref<engine::Object> goIn, engine::Ref<engine::Object> goOut);
    void SwitchPage(engine::Object* goIn, engine::Object* goOut);
    void Play(const engine::AudioClip* clip);
    void RefreshLanguageLabel();
    static bool Shown(const engine::Ref<engine::Object>& o);
    static void SetShown(const engine::Ref<engine::Object>& o, bool on);
    static void RunHandlers(const engine::Ref<engine::Button>& b);
    // Writes `volume` into the source only when it holds another one.
    static void KeepVolume(const engine::Ref<engine::AudioSource>& source, float volume);
    bool OpeningBlockedByScene();  // the tests shared by CanBeOpened and TryToSaveGame

    engine::ListenerId turnOffOnSave_ = 0;
    // The two volume settings as last read, and the preference store's change
    // count then: held every frame, read again only after a change.
    uint64_t volumesReadAt_ = UINT64_MAX;
    float sfxVolume_ = 0;
    float musicVolume_ = 0;
};

}  // namespace game
