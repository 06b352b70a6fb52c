/*
 * Runs a single menu panel that is kept from scene to scene. Buttons, Escape and handlers bound in
 * content lead to SetPausePanelState, which opens or closes the panel, or to page switches that
 * play out as routines. Opening saves the game and turns the adventure framework off when a
 * finished save is reported; closing turns the framework on again, puts the pages back and stops
 * the routines. Escape raises the buttons' own click events, so key and pointer share one path.
 * The list of scene sounds is rebuilt at each change of active scene, and the volume handlers need
 * it to reach those sounds.
 */
#include "game/shell/PausePanel.h"

#include "adventure/Framework.h"
#include "adventure/Inventory.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/AutoSave.h"
#include "game/shell/CustomEventManager.h"
#include "game/shell/GameEvents.h"
#include "game/shell/LocalizationManager.h"
#include "game/shell/MainMenuController.h"
#include "game/shell/QuitRequest.h"
#include "game/shell/Vocabulary.h"

namespace game {

namespace {
constexpr float PageStep = 0.1f;
constexpr engine::Color Grey{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color White{1, 1, 1, 1};

// Null passes through, so an unset panel reference gives no root.
engine::Object* RootOf(engine::Object* o) { return o ? &o->Root() : nullptr; }
}  // namespace

void PausePanel::Describe(engine::TypeBuilder<PausePanel>& d) {
    d.Field("pausePanel", &PausePanel::pausePanel)
        .Field("logo", &PausePanel::logo)
        .Field("savingLogo", &PausePanel::savingLogo)
        .Field("audioSource", &PausePanel::audioSource)
        .Field("audioSourceMusic", &PausePanel::audioSourceMusic)
        .Field("openSound", &PausePanel::openSound)
        .Field("errorSound", &PausePanel::errorSound)
        .Field("clickSounds", &PausePanel::clickSounds)
        .Field("antSounds", &PausePanel::antSounds)
        .Field("buttonsPanel", &PausePanel::buttonsPanel)
        .Field("settingsPanel", &PausePanel::settingsPanel)
        .Field("aboutPanel", &PausePanel::aboutPanel)
        .Field("gamepadSettingsPanel", &PausePanel::gamepadSettingsPanel)
        .Field("newGamePanel", &PausePanel::newGamePanel)
        .Field("exitGamePanel", &PausePanel::exitGamePanel)
        .Field("mobileInputButtons", &PausePanel::mobileInputButtons)
        .Field("howToPlayPanel", &PausePanel::howToPlayPanel)
        .Field("mainContentPanel", &PausePanel::mainContentPanel)
        .Field("continueButton", &PausePanel::continueButton)
        .Field("newGameButton", &PausePanel::newGameButton)
        .Field("confirmNewGameButton", &PausePanel::confirmNewGameButton)
        .Field("cancelNewGameButton", &PausePanel::cancelNewGameButton)
        .Field("settingsButton", &PausePanel::settingsButton)
        .Field("aboutButton", &PausePanel::aboutButton)
        .Field("exitButton", &PausePanel::exitButton)
        .Field("confirmExitButton", &PausePanel::confirmExitButton)
        .Field("cancelExitButton", &PausePanel::cancelExitButton)
        .Field("closeSettingsButton", &PausePanel::closeSettingsButton)
        .Field("closeAboutButton", &PausePanel::closeAboutButton)
        .Field("closeGamepadSettingsButton", &PausePanel::closeGamepadSettingsButton)
        .Field("openHowToPlayButton", &PausePanel::openHowToPlayButton)
        .Field("closeHowToPlayButton", &PausePanel::closeHowToPlayButton)
        .Field("languageName", &PausePanel::languageName)
        .Field("newGameButtonText", &PausePanel::newGameButtonText)
        .Field("musicSlider", &PausePanel::musicSlider)
        .Field("sfxSlider", &PausePanel::sfxSlider)
        .Field("antParts", &PausePanel::antParts)
        .Handler("OnOpenMenu", &PausePanel::OnOpenMenu)
        .Handler("PlayErrorSound", &PausePanel::PlayErrorSound)
        .Handler("OnMusicVolumeChanged", &PausePanel::OnMusicVolumeChanged)
        .Handler("OnSFXVolumeChanged", &PausePanel::OnSFXVolumeChanged)
        .Handler("ShowOnTitlesScreen", &PausePanel::ShowOnTitlesScreen)
        // Content passes the direction as 1 (next) or 0 (previous), and a
        // clip by its name.
        .HandlerFn("OnLanguageChanged", engine::ArgKind::Int,
                   [](PausePanel& p, const engine::HandlerArg& a) { p.OnLanguageChanged(a.i != 0); })
        .HandlerFn("PlayOnEnterSound", engine::ArgKind::Text,
                   [](PausePanel& p, const engine::HandlerArg& a) {
                       // Should the lookup give null, nothing sounds: Play skips a null clip.
                       p.PlayOnEnterSound(p.GetWorld().Assets().Find<engine::AudioClip>(a.s));
                   })
        .HandlerFn("TryToSaveGame", engine::ArgKind::None,
                   [](PausePanel& p, const engine::HandlerArg&) { p.TryToSaveGame(); });
}

// ---------------------------------------------------------------- creation

void PausePanel::OnCreate() {
    engine::World& world = GetWorld();
    // A scene that brings the panel again (the main menu entered a second
    // time) must not put a second one beside the one kept from before.
    for (PausePanel* other : world.FindAll<PausePanel>(true))
        if (other != this) {
            GetLog().Debug("PausePanel: one is kept already; the one of " + world.ActiveSceneName() + " gives way");
            // The whole root goes, and the return comes before any wiring, so the panel that gives
            // way has no listener on the scene change and leaves the preferences alone.
            if (engine::Object* root = RootOf(&GetObject())) world.Destroy(*root);
            return;
        }

    engine::Object* root = RootOf(&GetObject());
    if (root) world.KeepAcrossScenes(*root);
    // When the panel object hangs under another root than this component, that root has to be kept
    // too, or `pausePanel` would go away with its scene.
    if (engine::Object* panelRoot = RootOf(pausePanel.Get()); panelRoot && panelRoot != root)
        world.KeepAcrossScenes(*panelRoot);

    // Brings the logo, the texts and the ant parts down to alpha 0, so that the first opening has
    // something to fade up from.
    FadeUI(false);
    WireButtons();
    // Without notice: showing the stored values is no reason to write them.
    if (auto* s = musicSlider.Get()) s->SetValueQuietly(MusicVolume(world));
    if (auto* s = sfxSlider.Get()) s->SetValueQuietly(SFXVolume(world));
    const int language = LanguageIndex(world);
    // No language yet, or one the game never writes: the device's language.
    if (language < 0 || language >= LanguageCount)
        SetLanguageIndex(world, LocalizationManager::GetLanguageIndex(world));
    // The label reads the stored index, so it comes after the correction above.
    RefreshLanguageLabel();
    world.ActiveSceneChanged().AddOwned(
        this, [this](const engine::SceneRef&, const engine::SceneRef&) { OnActiveSceneChanged(); });
}

void PausePanel::OnDestroy() {
    // An id of 0 means that no listener is held, as on a panel that has not been opened or has
    // been closed since.
    if (turnOffOnSave_) adventure::Framework::Of(GetWorld()).FinishedSaving().Remove(turnOffOnSave_);
    turnOffOnSave_ = 0;
}

void PausePanel::OnActiveSceneChanged() {
    // Collected as Refs because the list is kept between scene changes; the volume handlers skip
    // an entry that has gone empty.
    std::vector<engine::Ref<adventure::SoundComponent>> found;
    for (adventure::SoundComponent* s : adventure::SoundComponent::FindAllLoaded(GetWorld())) found.emplace_back(s);
    sounds = std::move(found);
    // A panel left open must not carry over into the new scene. The call also sets the continue
    // button and the text colour for that scene. The last two arguments count only when opening; a
    // close ignores them.
    SetPausePanelState(false, true, true);
}

void PausePanel::WireButtons() {
    // Owned by the panel: the listeners go with it.
    auto wireFn = [this](const engine::Ref<engine::Button>& b, std::function<void()> fn) {
        // An unset button reference is skipped, so a panel without one of the buttons still works.
        if (auto* button = b.Get()) button->clicked.Listen(this, std::move(fn));
    };
    // Plays entry 0 of `clickSounds`, and only while the panel is enabled. A listener that closes
    // the panel therefore has to call this first, as the continue button does; the other way round
    // the click would be silent.
    auto click = [this] { PlayOnClickSound(false, 0, false); };

    wireFn(continueButton, [this, click] {
        click();
        SetPausePanelState(false, true, true);
    });
    wireFn(newGameButton, [this, click] {
        // This path has no click() of its own: the confirm button's listener runs StartNewGame,
        // which plays the sound, and it would otherwise be heard twice.
        if (!AutoSave::HasSavedGame(GetWorld())) {
            // Nothing to lose: a new game without asking.
            RunHandlers(confirmNewGameButton);
            return;
        }
        click();
        // The two confirmations exclude each other: showing one hides the other, and going to the
        // settings or about page hides both.
        SetShown(exitGamePanel, false);
        SetShown(newGamePanel, true);
    });
    wireFn(confirmNewGameButton, [this] { StartNewGame(); });
    // A cancel button also closes its confirmation (Escape does the same).
    wireFn(cancelNewGameButton, [this, click] {
        click();
        SetShown(newGamePanel, false);
    });
    wireFn(settingsButton, [this, click] {
        click();
        SwitchPage(settingsPanel.Get(), buttonsPanel.Get());
        SetShown(exitGamePanel, false);
        SetShown(newGamePanel, false);
    });
    wireFn(closeSettingsButton, [this, click] {
        click();
        SwitchPage(buttonsPanel.Get(), settingsPanel.Get());
    });
    wireFn(aboutButton, [this, click] {
        click();
        SetShown(exitGamePanel, false);
        SetShown(newGamePanel, false);
        SwitchPage(aboutPanel.Get(), buttonsPanel.Get());
    });
    wireFn(closeAboutButton, [this, click] {
        click();
        SwitchPage(buttonsPanel.Get(), aboutPanel.Get());
    });
    wireFn(closeGamepadSettingsButton, [this, click] {
        click();
        SwitchPage(settingsPanel.Get(), gamepadSettingsPanel.Get());
    });
    wireFn(exitButton, [this, click] {
        click();
        // The confirmation appears while the buttons page stays live behind it, which is why the
        // Escape handling in OnFrame has to look at the confirmations as well as at that page.
        SetShown(exitGamePanel, true);
        SetShown(newGamePanel, false);
    });
    wireFn(confirmExitButton, [this, click] {
        click();
        QuitRequest::Request(GetWorld());
    });
    wireFn(cancelExitButton, [this, click] {
        click();
        SetShown(exitGamePanel, false);
    });
    wireFn(openHowToPlayButton, [this, click] {
        click();
        // These two are swapped at once, without the shrinking and growing of SwitchPage.
        SetShown(howToPlayPanel, true);
        SetShown(mainContentPanel, false);
    });
    wireFn(closeHowToPlayButton, [this, click] {
        click();
        SetShown(howToPlayPanel, false);
        SetShown(mainContentPanel, true);
    });
}

// ---------------------------------------------------------------- every frame

void PausePanel::OnFrame() {
    // The cursor and the two sources are held to what they should be, whoever
    // changed them meanwhile; only a difference is written.
    engine::World& world = GetWorld();
    engine::Input& input = world.GetInput();
    if (!input.CursorVisible()) input.SetCursorVisible(true);
    // `volumesReadAt_` starts at UINT64_MAX, which differs from any count the store will
    // realistically report, so the first frame reads both volumes before they are applied below.
    if (const uint64_t changes = world.Prefs().Changes(); changes != volumesReadAt_) {
        volumesReadAt_ = changes;
        sfxVolume_ = SFXVolume(world);
        musicVolume_ = MusicVolume(world);
    }
    KeepVolume(audioSource, sfxVolume_);
    KeepVolume(audioSourceMusic, musicVolume_);

    if (!input.KeyPressed("Escape")) return;
    // Escape toggles the whole panel only when it is closed or shows the bare buttons page;
    // otherwise it steps back one level. With the buttons page and the exit confirmation both
    // showing, this test fails on `exitGamePanel`, the new-game branch is passed over, and the
    // exit branch runs the cancel button.
    if (!PanelEnabled() || (Shown(buttonsPanel) && !Shown(newGamePanel) && !Shown(exitGamePanel))) {
        OnOpenMenu();
    } else if (Shown(newGamePanel)) {
        RunHandlers(cancelNewGameButton);
        // The cancel listener has hidden it already; hiding it here as well closes the
        // confirmation even when no cancel button is set, since RunHandlers then does nothing.
        SetShown(newGamePanel, false);
    } else if (Shown(exitGamePanel)) {
        RunHandlers(cancelExitButton);
        SetShown(exitGamePanel, false);
    } else if (Shown(aboutPanel)) {
        RunHandlers(closeAboutButton);
    } else if (Shown(settingsPanel)) {
        RunHandlers(closeSettingsButton);
    } else if (Shown(howToPlayPanel)) {
        RunHandlers(closeHowToPlayButton);
    } else if (Shown(gamepadSettingsPanel)) {
        RunHandlers(closeGamepadSettingsButton);
    }
}

// ---------------------------------------------------------------- opening and closing

void PausePanel::OnOpenMenu() {
    // The test guards closing as well as opening. In the MainMenu scene it fails, so Escape on the
    // start screen gives the error sound and leaves the menu where it is.
    if (CanBeOpened())
        SetPausePanelState(!PanelEnabled(), true, true);
    else
        PlayErrorSound();
}

bool PausePanel::OpeningBlockedByScene() {
    auto& fw = adventure::Framework::Of(GetWorld());
    const std::string scene = GetWorld().ActiveSceneName();
    if (scene == scenes::FirstLocation) {
        // The local variable may be absent; value_or(false) counts that as an opening that is not
        // over, and the menu stays barred. All three conditions have to hold before the first
        // location lets the panel open.
        const std::optional<bool> openingOver = fw.GetLocal(locals::FirstLocationOpeningOver);
        if (!fw.GetGlobal(globals::FirstLocationMenuGateA) || !fw.GetGlobal(globals::FirstLocationMenuGateB) ||
            !openingOver.value_or(false))
            return true;
    }
    // These hold in whichever scene is active, the first location included once its own conditions
    // are met.
    return scene == scenes::MainMenu || fw.GetGameState() == adventure::GameState::Cutscene ||
           !GetFlag(GetWorld(), keys::IntroWasShowed);
}

bool PausePanel::CanBeOpened() {
    engine::World& world = GetWorld();
    if (adventure::Framework::Of(world).GetGlobal(globals::NoMenu)) return false;
    if (world.ActiveSceneName() == scenes::Titles) return false;
    GameEvents& events = GameEvents::Of(world);
    if (events.goalsPanelVisible.Ask(false)) return false;
    if (events.antClimbing.Ask(false)) return false;
    return !OpeningBlockedByScene();
}

// Saves without opening the panel. The conditions are those of CanBeOpened except one: a visible
// goals panel bars the menu but not a save. A condition added to one of the two belongs in
// OpeningBlockedByScene if it should hold for both.
bool PausePanel::TryToSaveGame() {
    engine::World& world = GetWorld();
    GetLog().Debug("TryToSaveGame");
    if (adventure::Framework::Of(world).GetGlobal(globals::NoMenu)) return false;
    if (world.ActiveSceneName() == scenes::Titles || GameEvents::Of(world).antClimbing.Ask(false)) return false;
    if (OpeningBlockedByScene()) return false;
    // True only when the slot was really written: a caller that retries
    // until it saved must not stop on a failed write.
    return AutoSave::SaveGame(world);
}

bool PausePanel::PanelEnabled() const {
    // An unset panel counts as closed.
    engine::Object* p = pausePanel.Get();
    return p && p->LiveInTree();
}

bool PausePanel::IsValidScene(const std::string& scene) {
    // The two scenes ruled out have no running game to go back to, so the continue button is
    // hidden there.
    return scene != scenes::Titles && scene != scenes::MainMenu;
}

// The one place where the panel is opened or closed. It does not check whether opening is allowed;
// OnOpenMenu does that beforehand. Closing a panel that is already closed is an ordinary case,
// since each change of scene does it, so the closing half must bear repetition.
void PausePanel::SetPausePanelState(bool isVisible, bool saveGame, bool showSaveLogo) {
    engine::World& world = GetWorld();
    auto& fw = adventure::Framework::Of(world);
    fw.GetInventory().ClearSelectedItem();

    const bool valid = IsValidScene(world.ActiveSceneName());
    if (auto* b = continueButton.Get()) b->GetObject().SetLive(valid);
    // In a location the text is grey beside a visible continue button; in the main menu or the
    // titles it is white and the continue button is gone.
    if (auto* t = newGameButtonText.Get()) t->SetColor(valid ? Grey : White);

    // Raised before `pausePanel` changes state: a listener that asks PanelEnabled here still gets
    // the old answer and should use the value passed.
    GameEvents::Of(world).menuPanelShown.Raise(isVisible);

    if (isVisible) {
        Play(openSound);
        CustomEventManager::OnPause(world).Raise();
        // Every save completed while the panel is open turns the framework
        // off. One listener however often the panel is opened, so the next
        // closing really removes it.
        if (turnOffOnSave_) fw.FinishedSaving().Remove(turnOffOnSave_);
        // The listener outlives this call, so it holds a copied pointer and no reference to a
        // local name.
        engine::World* w = &world;
        // Has to be in place before SaveGame and before the Raise below, or the report that turns
        // the framework off would find no listener.
        turnOffOnSave_ = fw.FinishedSaving().AddOwned(this, [w] { adventure::Framework::Of(*w).TurnOff(); });
        bool saved = false;
        if (saveGame) {
            saved = AutoSave::SaveGame(world);
            // The slot has logged why. Nothing was written, so no mark says
            // otherwise; the next opening tries again.
            if (!saved) GetLog().Warning("PausePanel: the game was not saved; no saving mark");
        }
        // No save (none asked for, or none made): the notification a save
        // would have raised comes now, so the framework is off behind the panel.
        if (!saved) fw.FinishedSaving().Raise();
        if (auto* p = pausePanel.Get()) p->SetLive(true);
        FadeUI(true);
        // The mark needs both the caller's wish and a save that was made: with `showSaveLogo` true
        // but `saved` false, the routine ends at once.
        StartRoutine(ShowSaveLogo(showSaveLogo && saved));
        if (world.ActiveSceneName() == scenes::MainMenu)
            if (auto* m = audioSourceMusic.Get()) m->Play();
        return;
    }

    if (auto* m = audioSourceMusic.Get()) m->Stop();
    // Removed before the framework is turned on. If it stayed, a later save made with the panel
    // closed would turn the framework off in the middle of play.
    if (turnOffOnSave_) fw.FinishedSaving().Remove(turnOffOnSave_);
    turnOffOnSave_ = 0;
    fw.TurnOn();
    if (auto* p = pausePanel.Get()) p->SetLive(false);
    FadeUI(false);
    SetShown(settingsPanel, false);
    SetShown(aboutPanel, false);
    SetShown(gamepadSettingsPanel, false);
    if (auto* b = buttonsPanel.Get()) {
        // A close can cut a page switch short, with the buttons page at 0.4 of its size, say, or
        // already hidden. The routine that would have restored it is stopped below, so size and
        // state are put back here.
        b->transform.SetScale({1, 1, 1});
        b->SetLive(true);
    }
    SetShown(newGamePanel, false);
    SetShown(exitGamePanel, false);
    // This also drops a ShowSaveLogo still in its one-second wait, which would otherwise bring up
    // the saving mark after the panel has closed.
    StopAllRoutines();
    GetWorld().GetInput().SetCursorLock(engine::Input::CursorLock::None);
}

// Goes straight to SetPausePanelState because OnOpenMenu would refuse: CanBeOpened is false in the
// titles scene.
void PausePanel::ShowOnTitlesScreen() { SetPausePanelState(true, true, true); }

void PausePanel::FadeUI(bool state) {
    const float alpha = state ? 1.f : 0.f;
    // Opening takes a second; closing is as good as immediate, so the next opening starts from
    // alpha 0.
    const float duration = state ? 1.f : 0.001f;
    if (auto* l = logo.Get()) l->FadeAlphaTo(alpha, duration, false);
    if (auto* b = buttonsPanel.Get()) {
        std::vector<engine::Text*> texts;
        b->CollectInTree(texts);
        for (engine::Text* t : texts) t->FadeAlphaTo(alpha, duration, false);
    }
    for (auto& part : antParts)
        if (auto* img = part.Get()) img->FadeAlphaTo(alpha, duration, false);
    // The saving mark is only put away here. An opening leaves it alone, as ShowSaveLogo brings it
    // up later, and only after a real save.
    if (!state)
        if (auto* s = savingLogo.Get()) {
            s->FadeAlphaTo(alpha, duration, false);
            s->GetObject().SetLive(false);
        }
}

engine::Routine PausePanel::ShowSaveLogo(bool show) {
    if (!show) co_return;
    // Lets the one-second fade-in of FadeUI finish first. The logo is looked up after the wait,
    // since the reference may have gone empty meanwhile.
    co_await engine::Seconds(1);
    if (auto* s = savingLogo.Get()) {
        s->GetObject().SetLive(true);
        s->FadeAlphaTo(1, 1, false);
    }
}

// ---------------------------------------------------------------- pages

void PausePanel::SwitchPage(engine::Object* goIn, engine::Object* goOut) {
    // The raw pointers are turned into Refs because the routine runs over many frames, and a page
    // may be gone before it ends.
    StartRoutine(ShowSettingsPanel(engine::Ref<engine::Object>(goIn), engine::Ref<engine::Object>(goOut)));
}

engine::Routine PausePanel::ShowSettingsPanel(engine::Ref<engine::Object> goIn, engine::Ref<engine::Object> goOut) {
    const engine::Vec3 step{PageStep, PageStep, PageStep};
    // Starts from full size even if an earlier switch was cut short. If `goOut` is empty, the
    // shrinking is skipped and `goIn` grows straight away.
    if (auto* out = goOut.Get()) out->transform.SetScale({1, 1, 1});
    // Single precision and no clamping, as the controls were tuned: ten
    // frames each way, the shrinking page ending a hair below 0.
    while (goOut && goOut->transform.Scale().x > 0) {
        goOut->transform.SetScale(goOut->transform.Scale() - step);
        co_await engine::NextFrame();
    }
    if (auto* out = goOut.Get()) out->SetLive(false);
    if (auto* in = goIn.Get()) {
        // Set to 0 before the page goes live, so that it does not show for a moment at the size it
        // had before.
        in->transform.SetScale({0, 0, 0});
        in->SetLive(true);
    }
    // The reference is tested again after each awaited frame. The loop ends only at a scale of 1
    // or more, which is what PlayOnEnterSound waits for on the buttons page.
    while (goIn && goIn->transform.Scale().x < 1) {
        goIn->transform.SetScale(goIn->transform.Scale() + step);
        co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------- new game

void PausePanel::StartNewGame() {
    // Comes before the close, as the click needs an enabled panel.
    PlayOnClickSound(false, 0, false);
    SetPausePanelState(false, true, true);
    auto& fw = adventure::Framework::Of(GetWorld());
    fw.TurnOn();
    // This flag lives in the world and not in the preferences, so the DeleteAll further down does
    // not clear it.
    MainMenuController::SetShouldStartNewGame(GetWorld(), true);
    fw.ResetPlayerToDefault();
    fw.ClearSaveData();
    fw.ClearStoredSceneData();
    fw.RestartInventory();
    fw.ResetVariables();
    fw.AllowStartupSequenceAgain();
    // The old state is cleared first and AutoSave::StartNewGame comes last, so whatever it writes
    // to the preferences is not wiped here.
    DeletePreferences();
    AutoSave::StartNewGame(GetWorld());
}

// Wipes the whole store but carries four values across: language, music volume, effects volume and
// the rate-us flag. They have to be read before DeleteAll and written after it. A new setting that
// should outlast a new game needs the same two steps here.
void PausePanel::DeletePreferences() {
    engine::World& world = GetWorld();
    const int language = LanguageIndex(world);
    const float music = MusicVolume(world);
    const float sfx = SFXVolume(world);
    // Read with a default of true, so a flag that was absent before is written back as true.
    const bool rateUs = GetFlag(world, keys::ShouldShowRateUs, true);
    world.Prefs().DeleteAll();
    SetLanguageIndex(world, language);
    SetMusicVolume(world, music);
    SetSFXVolume(world, sfx);
    SetFlag(world, keys::ShouldShowRateUs, rateUs);
}

// ---------------------------------------------------------------- settings

void PausePanel::OnMusicVolumeChanged() {
    auto* slider = musicSlider.Get();
    if (!slider) return;
    const float value = slider->GetValue();
    // Stored before the check below, so the choice is kept even when the framework is not ready to
    // take it.
    SetMusicVolume(GetWorld(), value);
    auto& fw = adventure::Framework::Of(GetWorld());
    // `sounds` has no value before the first change of active scene; the loop below would
    // dereference an empty optional.
    if (!sounds || !fw.IsReady()) {
        GetLog().Debug("PausePanel: the adventure framework is not initialised yet");
        return;
    }
    for (auto& ref : *sounds) {
        adventure::SoundComponent* s = ref.Get();
        if (!s || s->GetSoundType() != adventure::SoundType::Music) continue;
        // The slider scales each sound's own level: a relative volume of 0.5 with the slider at
        // 0.4 gives 0.2.
        if (auto* src = s->Source()) src->volume = s->RelativeVolume() * value;
    }
    fw.SetMusicVolume(value);
}

void PausePanel::OnSFXVolumeChanged() {
    auto* slider = sfxSlider.Get();
    if (!slider) return;
    const float value = slider->GetValue();
    SetSFXVolume(GetWorld(), value);
    // Raised before the readiness check, so its listeners hear of the change even when the
    // framework part is left out.
    GameEvents::Of(GetWorld()).effectsVolumeChanged.Raise(value);
    auto& fw = adventure::Framework::Of(GetWorld());
    if (!sounds || !fw.IsReady()) {
        GetLog().Debug("PausePanel: the adventure framework is not initialised yet");
        return;
    }
    for (auto& ref : *sounds) {
        adventure::SoundComponent* s = ref.Get();
        // Each sound that is not music follows the effects slider, whatever its type.
        if (!s || s->GetSoundType() == adventure::SoundType::Music) continue;
        if (auto* src = s->Source()) src->volume = s->RelativeVolume() * value;
    }
    fw.SetSfxVolume(SFXVolume(GetWorld()));
}

void PausePanel::OnLanguageChanged(bool next) {
    PlayOnClickSound(false, 0, false);
    engine::World& world = GetWorld();
    // One step with wrap-around: previous from index 0 gives -1 and becomes LanguageCount - 1, and
    // next from the last index gives LanguageCount and becomes 0.
    int index = LanguageIndex(world) + (next ? 1 : -1);
    if (index < 0) index = LanguageCount - 1;
    if (index >= LanguageCount) index = 0;
    SetLanguageIndex(world, index);
    RefreshLanguageLabel();
    // Comes after the index is stored, so listeners that look it up find the new language. Without
    // a LocalizationManager instance nothing is raised, but the choice and the label are still
    // updated.
    if (LocalizationManager* lm = LocalizationManager::InstanceIfAny(world)) lm->RaiseLocalizationChanged();
}

void PausePanel::RefreshLanguageLabel() {
    if (auto* t = languageName.Get()) t->SetText(LanguageName(LanguageIndex(GetWorld())));
}

// ---------------------------------------------------------------- sounds

void PausePanel::Play(const engine::AudioClip* clip) {
    // A missing source or clip is passed over, so callers need not test for either.
    if (auto* a = audioSource.Get(); a && clip) a->PlayOnce(clip);
}

void PausePanel::PlayErrorSound() { Play(errorSound); }

void PausePanel::PlayOnClickSound(bool isAntSound, int soundIndex, bool forcePlaying) {
    if (!forcePlaying && !PanelEnabled()) return;
    const auto& list = isAntSound ? antSounds : clickSounds;
    // An index outside the chosen list, which includes any index into an empty list, plays
    // nothing. The negative test comes first so that the cast works on a value it can represent.
    if (soundIndex < 0 || static_cast<size_t>(soundIndex) >= list.size()) return;
    Play(list[static_cast<size_t>(soundIndex)]);
}

void PausePanel::PlayOnEnterSound(const engine::AudioClip* clip) {
    // Not while the main buttons grow in or shrink away.
    if (auto* b = buttonsPanel.Get(); b && b->transform.Scale().x >= 1) Play(clip);
}

// ---------------------------------------------------------------- helpers

bool PausePanel::Shown(const engine::Ref<engine::Object>& o) { return o && o->LiveInTree(); }

void PausePanel::SetShown(const engine::Ref<engine::Object>& o, bool on) {
    // Unset pages are skipped, so callers can hide a page without knowing whether this panel has
    // it.
    if (auto* obj = o.Get()) obj->SetLive(on);
}

void PausePanel::RunHandlers(const engine::Ref<engine::Button>& b) {
    // Raises the same event as a real click, so the listeners from WireButtons run with their
    // sound included; on an unset button nothing happens.
    if (auto* button = b.Get()) button->clicked.Raise();
}

void PausePanel::KeepVolume(const engine::Ref<engine::AudioSource>& source, float volume) {
    if (auto* a = source.Get(); a && a->volume != volume) a->volume = volume;
}

}  // namespace game
