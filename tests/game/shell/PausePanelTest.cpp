/*
 * Drives the pause panel inside a whole game world and checks what is shown, heard, saved and
 * stored afterwards. A test brings a Game to a scene and state, acts through Escape,
 * SetPausePanelState, a slider, a button's click or a language arrow, and reads the result back.
 * The trace keeps growing, so a mark taken before the action separates its entries from those of
 * the setup. Tables build a new data folder and Game per row, except the language arrows, whose
 * rows overwrite the one value they start from. Page switches, glides and scene changes need
 * frames, so their checks follow Step or Run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "adventure/Framework.h"
#include "adventure/Inventory.h"
#include "adventure/player/PlayerCharacter.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/CustomEventManager.h"
#include "game/shell/PausePanel.h"
#include "ShellFixture.h"
#include "GameEventFakes.h"

namespace {

using shelltest::DataDir;
using shelltest::Game;

// Asks for the clip on whichever source played it. The trailing " on " ends the clip name, so a
// longer name that merely begins with the same letters does not match.
bool Sounded(Game& g, size_t mark, const std::string& clip) { return g.Traced(mark, "sound " + clip + " on "); }

// Registers a scene from memory: the definition carries its JSON itself, and no file is written
// here. Name and build index stand both in the definition and in the JSON and must agree, which is
// why both are filled from the same arguments.
void AddScene(Game& g, const std::string& name, int buildIndex, engine::Json objects = engine::Json::array()) {
    engine::SceneDef def;
    def.name = name;
    def.buildIndex = buildIndex;
    def.file = name + ".json";
    def.json = {{"name", name}, {"buildIndex", buildIndex}, {"objects", objects}};
    g.world->AddSceneDef(std::move(def));
}

// ---------------------------------------------------------------- Escape

TEST(PausePanelEscape, TakesTheFirstCaseThatHolds) {
    // One row is a starting picture and the result of a single Escape. The show list is applied
    // before the hide list, after the optional opening, and a row lists only the objects it cares
    // about afterwards.
    struct Case {
        const char* name;
        bool openFirst;
        std::vector<const char*> show, hide;
        bool openAfter;
        std::vector<const char*> shownAfter, hiddenAfter;
        const char* sound;  // started by the Escape, or null for none
    } cases[] = {
        {"closed: it opens", false, {}, {}, true, {"buttonsPanel"}, {}, "openSound"},
        {"main buttons only: it closes", true, {}, {}, false, {}, {}, nullptr},
        {"new-game confirmation: cancelled", true, {"newGamePanel"}, {}, true, {"buttonsPanel"}, {"newGamePanel"},
         "clickSounds0"},
        {"both confirmations: the new-game one goes first", true, {"newGamePanel", "exitGamePanel"}, {}, true,
         {"exitGamePanel"}, {"newGamePanel"}, "clickSounds0"},
        {"exit confirmation: cancelled", true, {"exitGamePanel"}, {}, true, {"buttonsPanel"}, {"exitGamePanel"},
         "clickSounds0"},
        {"about page: back to the buttons", true, {"aboutPanel"}, {"buttonsPanel"}, true, {"buttonsPanel"},
         {"aboutPanel"}, "clickSounds0"},
        {"settings page: back to the buttons", true, {"settingsPanel"}, {"buttonsPanel"}, true, {"buttonsPanel"},
         {"settingsPanel"}, "clickSounds0"},
        {"about over settings: about is taken", true, {"aboutPanel", "settingsPanel"}, {"buttonsPanel"}, true,
         {"buttonsPanel", "settingsPanel"}, {"aboutPanel"}, "clickSounds0"},
        {"how to play: back to the content", true, {"howToPlayPanel"}, {"mainContentPanel"}, true,
         {"mainContentPanel"}, {"howToPlayPanel"}, "clickSounds0"},
        {"controller settings: back to settings", true, {"gamepadSettingsPanel"}, {"buttonsPanel"}, true,
         {"settingsPanel"}, {"gamepadSettingsPanel", "buttonsPanel"}, "clickSounds0"},
        {"no page at all: nothing", true, {}, {"buttonsPanel"}, true, {}, {"buttonsPanel"}, nullptr},
    };
    // The order of the rows' pages matters: when two pages are live at once, one Escape handles
    // just one of them. With both confirmations up, the new-game one goes and the exit one stays
    // for the next press.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir data;
        Game g(data.Path());
        g.ReadyInFirstLocation();
        // Opened without saving and without the saving mark, so nothing but the panel itself is
        // set up before the pages are arranged.
        if (c.openFirst) g.Panel().SetPausePanelState(true, false, false);
        // The pages are switched directly, not through their buttons. That lets a row start from
        // combinations such as about over settings, and leaves no page switch running when Escape
        // comes.
        for (const char* n : c.show) g.Obj(n).SetLive(true);
        for (const char* n : c.hide) g.Obj(n).SetLive(false);
        g.Step();
        // Taken after the opening and one more frame, so the opening's own sound does not count as
        // one made by the Escape.
        const size_t mark = g.Mark();
        g.Press("Escape");
        const std::vector<std::string> sounds = g.TraceSince(mark, "sound ");
        if (c.sound) {
            // This stops the test on any other count, because the next line reads the first
            // element.
            ASSERT_EQ(sounds.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix; the source named after " on " is left open.
            EXPECT_EQ(sounds[0].rfind(std::string("sound ") + c.sound + " on ", 0), 0u) << sounds[0];
        } else {
            // The message after << is evaluated only when the expectation fails, so front() is
            // never called on an empty list.
            EXPECT_TRUE(sounds.empty()) << sounds.front();
        }
        g.Step(25);  // page switches take twenty frames
        EXPECT_EQ(g.Panel().PanelEnabled(), c.openAfter);
        for (const char* n : c.shownAfter) EXPECT_TRUE(g.Shown(n)) << n;
        for (const char* n : c.hiddenAfter) EXPECT_FALSE(g.Shown(n)) << n;
    }
}

// ---------------------------------------------------------------- when it may open and save

TEST(PausePanelRules, CanBeOpenedAndTryToSaveGameUnderEachCondition) {
    using Setup = std::function<void(Game&)>;
    // The two answers are kept apart because they can differ: with a visible goals panel the menu
    // may not open, yet the save is still made. In the other rows they agree.
    struct Case {
        const char* name;
        const char* scene;
        Setup setup;
        bool canOpen;
        bool saves;
    } cases[] = {
        {"first location, opening over", "1_LOCATION", [](Game&) {}, true, true},
        {"global 36", "1_LOCATION", [](Game& g) { g.Fw().SetGlobal(36, true); }, false, false},
        {"the credits", "Titles", [](Game&) {}, false, false},
        {"goals panel visible: no menu, but the save goes on", "1_LOCATION",
         [](Game& g) { shelltest::ReplaceGoalsPanel(*g.world).visible = true; },
         false, true},
        {"goals panel hidden", "1_LOCATION",
         [](Game& g) { shelltest::ReplaceGoalsPanel(*g.world); }, true, true},
        {"the ant climbs", "1_LOCATION",
         [](Game& g) {
             // The bundled ant may have a climber of its own, which answers first and reads the walk name.
             if (auto* ant = adventure::PlayerCharacter::Of(*g.world)) ant->SetWalkName("AntClimbing");
             // Attached besides the walk name set above, so the row holds whether or not the ant
             // brings its own climber.
             g.world->CreateObject("climb").Attach<shelltest::FakeClimbing>();
         },
         false, false},
        {"first location, global 21 unset", "1_LOCATION", [](Game& g) { g.Fw().SetGlobal(21, false); }, false, false},
        {"first location, global 34 unset", "1_LOCATION", [](Game& g) { g.Fw().SetGlobal(34, false); }, false, false},
        {"first location, opening not over", "1_LOCATION", [](Game& g) { g.Fw().SetLocal(8, false); }, false, false},
        {"a cutscene", "1_LOCATION", [](Game& g) { g.Fw().SetGameState(adventure::GameState::Cutscene); }, false,
         false},
        {"intro not seen", "1_LOCATION", [](Game& g) { g.Prefs().SetInt("IntroWasShowed", 0); }, false, false},
        {"intro flag of another value", "1_LOCATION", [](Game& g) { g.Prefs().SetInt("IntroWasShowed", 2); }, false,
         false},
        {"the main menu", "MainMenu", [](Game&) {}, false, false},
        {"another location: the first location's gates do not apply", "Test_LOCATION", [](Game&) {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir data;
        Game g(data.Path());
        // "Titles" is the bundled credits scene.
        AddScene(g, "Test_LOCATION", 10);
        // For the first location the fixture first meets every gate, and the row's setup then
        // breaks one of them. A refusal can therefore be put down to that one condition.
        if (std::string(c.scene) == "1_LOCATION") {
            g.ReadyInFirstLocation();
        } else {
            // The other scenes do not get the fixture's preparation, so the intro flag is set by
            // hand. It has to be 1: the rows that store 0 or 2 are refused.
            g.Prefs().SetInt("IntroWasShowed", 1);
            g.StartIn(c.scene);
            g.Step(2);
        }
        // Runs after the scene is up, since starting it could overwrite what the row sets, and the
        // frame that follows lets the world take the change in.
        c.setup(g);
        g.Step();
        game::PausePanel& p = g.Panel();
        EXPECT_EQ(p.CanBeOpened(), c.canOpen);

        size_t mark = g.Mark();
        // The log is counted from the start of the Game, so the call is measured as a difference:
        // one more line per call, whether or not the save is made.
        const int logged = g.LogCount("TryToSaveGame");
        EXPECT_EQ(p.TryToSaveGame(), c.saves);
        EXPECT_EQ(g.LogCount("TryToSaveGame"), logged + 1);
        // The returned value and the trace must tell the same story: true goes with a written
        // slot, false with none.
        EXPECT_EQ(g.Traced(mark, "save slot 1 written"), c.saves);

        // Marked anew, because the save attempt above has already added to the trace. The panel's
        // state is remembered rather than assumed closed, so a refused Escape is checked for
        // changing nothing, whatever it was before.
        mark = g.Mark();
        const bool wasOpen = p.PanelEnabled();
        g.Press("Escape");
        if (!c.canOpen) {
            EXPECT_TRUE(Sounded(g, mark, "errorSound"));
            EXPECT_EQ(p.PanelEnabled(), wasOpen) << "a refused Escape changes nothing";
        } else {
            EXPECT_FALSE(Sounded(g, mark, "errorSound"));
            EXPECT_TRUE(p.PanelEnabled());
        }
    }
}

// All conditions for saving are met here and the write itself fails, which shows that the result
// reports the outcome and not just the permission to save.
TEST(PausePanelRules, TryToSaveGameIsFalseWhenTheSlotCannotBeWritten) {
    Game g(std::filesystem::path{});  // no data folder: nowhere to write
    g.ReadyInFirstLocation();
    const size_t mark = g.Mark();
    EXPECT_FALSE(g.Panel().TryToSaveGame());
    EXPECT_TRUE(g.Traced(mark, "save slot 1 not written"));
}

// Opening from a location when the save cannot be written: no mark claims a
// save, the framework is off behind the panel as for an opening without a
// save (the finished-saving listeners run), and every opening tries again.
TEST(PausePanelOpening, AFailedSaveShowsNoMarkAndTheNextOpeningTriesAgain) {
    Game g(std::filesystem::path{});  // no data folder: nowhere to write
    g.ReadyInFirstLocation();
    int finished = 0;
    // This event runs even though nothing could be written. The panel relies on it to switch the
    // framework off behind itself.
    g.Fw().FinishedSaving().Add([&finished] { ++finished; });
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        const size_t mark = g.Mark();
        // Asks for both the save and the mark, so a missing mark can only come from the failed
        // write.
        g.Panel().SetPausePanelState(true, true, true);
        EXPECT_TRUE(g.Panel().PanelEnabled());
        EXPECT_TRUE(g.Traced(mark, "save slot 1 not written"));
        EXPECT_FALSE(g.Traced(mark, "save slot 1 written"));
        EXPECT_FALSE(g.Fw().IsOn()) << "off behind the open panel";
        // Both this counter and the log count below run over the whole test, so after the second
        // opening they must stand at 2. A lower number would mean the retry was skipped, a higher
        // one that a listener was left over from the first opening.
        EXPECT_EQ(finished, opening);
        EXPECT_EQ(g.LogCount("PausePanel: the game was not saved; no saving mark"), opening);
        // Two seconds give a mark that appears late the time to show up before it is declared
        // absent.
        g.Run(2.0);
        EXPECT_FALSE(g.Shown("savingLogo"));
        g.Panel().SetPausePanelState(false, true, true);
        EXPECT_TRUE(g.Fw().IsOn());
    }
}

// ---------------------------------------------------------------- what it shows

TEST(PausePanelOpening, WhatItShowsAndSavesPerScene) {
    // The first three flags are the arguments of SetPausePanelState, the rest is what they lead to
    // in that scene. The credits row asks for a save without the mark and gets exactly that. It
    // also shows that this call does not apply the rules of CanBeOpened and TryToSaveGame, which
    // both refuse in the credits.
    struct Case {
        const char* scene;
        bool isVisible, saveGame, showSaveLogo;
        bool continueShown;
        engine::Color caption;
        bool music;
        bool saved;
        bool mark;
    } cases[] = {
        {"MainMenu", true, false, false, false, {1, 1, 1, 1}, true, false, false},
        {"1_LOCATION", true, true, true, true, {0.5f, 0.5f, 0.5f, 1}, false, true, true},
        {"Titles", true, true, false, false, {1, 1, 1, 1}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        DataDir data;
        Game g(data.Path());
        // "Titles" is the bundled credits scene.
        if (std::string(c.scene) == "1_LOCATION") {
            g.ReadyInFirstLocation();
        } else {
            g.StartIn(c.scene);
            g.Step(2);
        }
        const size_t mark = g.Mark();
        g.Panel().SetPausePanelState(c.isVisible, c.saveGame, c.showSaveLogo);
        EXPECT_TRUE(g.Panel().PanelEnabled());
        EXPECT_EQ(g.Shown("continueButton"), c.continueShown);
        // The new-game caption goes grey in the row where the continue button is shown, and stays
        // white in the other two.
        EXPECT_EQ(g.Panel().newGameButtonText->GetColor(), c.caption);
        EXPECT_EQ(Sounded(g, mark, "menuMusic"), c.music);
        EXPECT_EQ(g.Traced(mark, "save slot 1 written"), c.saved);
        EXPECT_FALSE(g.Fw().IsOn()) << "open, the framework is off";
        // The mark is looked for a second after opening, not in the same frame.
        g.Run(1.0);
        EXPECT_EQ(g.Shown("savingLogo"), c.mark);
    }
}

// Fakes stand in for the goals panel and the touch controls and record each call in order. Their
// lists are not cleared between opening and closing, so the second half expects the first call's
// entry followed by the new one.
TEST(PausePanelOpening, OpeningAndClosingTellTheCollaborators) {
    DataDir data;
    Game g(data.Path());
    g.ReadyInFirstLocation();
    auto& goals = shelltest::ReplaceGoalsPanel(*g.world);
    auto& touch = g.world->CreateObject("touch").Attach<shelltest::FakeTouchControls>();
    game::PausePanel& p = g.Panel();
    // The panel reaches the touch controls through this field, so it has to point at the fake
    // before the panel opens.
    p.mobileInputButtons = &touch.GetObject();
    int pauses = 0;
    game::CustomEventManager::OnPause(*g.world).Add([&pauses] { ++pauses; });
    // An item is added and selected first, otherwise the check that opening clears the selection
    // would pass without proving anything.
    ASSERT_TRUE(g.Fw().GetInventory().Add(1));
    ASSERT_TRUE(g.Fw().GetInventory().SetSelectedItem(1));

    p.SetPausePanelState(true, true, true);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(g.Fw().GetInventory().SelectedItem(), nullptr);
    EXPECT_EQ(touch.states, std::vector<bool>{false});
    EXPECT_EQ(goals.states, std::vector<bool>{false});
    EXPECT_EQ(goals.hides, 1);

    p.SetPausePanelState(false, true, true);
    EXPECT_EQ(pauses, 1) << "closing is no pause";
    // False from the opening, then true from the closing: the controls are put away and brought
    // back.
    EXPECT_EQ(touch.states, (std::vector<bool>{false, true}));
    EXPECT_EQ(goals.states, (std::vector<bool>{false, true}));
    // One delay per call, and both are zero: the goals panel is told to switch at once in either
    // direction.
    EXPECT_EQ(goals.delays, (std::vector<float>{0, 0}));
    // Hide is called on closing as well as on opening, hence two by now.
    EXPECT_EQ(goals.hides, 2);
    EXPECT_TRUE(g.Fw().IsOn());
}

// A second opening without a closing between them must not leave an extra finished-saving listener
// behind. Such a listener would switch the framework off at the next save in mid-play, which the
// save at the end would reveal.
TEST(PausePanelOpening, OpenedTwiceThenClosedLeavesNoListenerThatStopsTheGame) {
    DataDir data;
    Game g(data.Path());
    g.ReadyInFirstLocation();
    game::PausePanel& p = g.Panel();
    p.SetPausePanelState(true, false, false);
    p.SetPausePanelState(true, false, false);
    // Puts the pointer in its playing state, locked and hidden, so that both the open panel and
    // the closing have something to undo.
    g.world->GetInput().SetCursorLock(engine::Input::CursorLock::Locked);
    g.world->GetInput().SetCursorVisible(false);
    g.Step();
    EXPECT_TRUE(g.world->GetInput().CursorVisible()) << "the panel keeps the pointer visible";
    p.SetPausePanelState(false, true, true);
    EXPECT_EQ(g.world->GetInput().GetCursorLock(), engine::Input::CursorLock::None) << "closing releases the lock";
    // Establishes that the game runs before the save, so that the last check speaks about the save
    // alone.
    ASSERT_TRUE(g.Fw().IsOn());
    ASSERT_TRUE(g.Fw().SaveGame(""));  // a save during play, as the goals panel makes
    EXPECT_TRUE(g.Fw().IsOn());
}

// Every frame the panel's two sources follow the stored volumes, and the
// pointer stays visible, whoever changed them meanwhile.
TEST(PausePanelOpening, ItsSourcesFollowTheStoredVolumesWhoeverChangesThem) {
    DataDir data;
    Game g(data.Path());
    g.ReadyInFirstLocation();
    engine::AudioSource& sfx = *g.Panel().audioSource.Get();
    engine::AudioSource& music = *g.Panel().audioSourceMusic.Get();
    // The stored settings are the authority and the sources merely mirror them: a written
    // preference reaches the source on the next frame, without the slider being touched.
    g.Prefs().SetFloat("PlayerSFXVolume", 0.3f);
    g.Prefs().SetFloat("PlayerMusicVolume", 0.2f);
    g.Step();
    EXPECT_FLOAT_EQ(sfx.volume, 0.3f);
    EXPECT_FLOAT_EQ(music.volume, 0.2f);
    // Both values differ from the stored 0.3 and 0.2, so the next frame has to put them back. Code
    // that wants to change these volumes for good must write the preference.
    sfx.volume = 1;
    music.volume = 0;
    g.world->GetInput().SetCursorVisible(false);
    g.Step();
    EXPECT_FLOAT_EQ(sfx.volume, 0.3f);
    EXPECT_FLOAT_EQ(music.volume, 0.2f);
    EXPECT_TRUE(g.world->GetInput().CursorVisible());
    // Removing the key does not leave the last volume in place; the source goes from 0.3 to the
    // default of 0.9.
    g.Prefs().DeleteKey("PlayerSFXVolume");
    g.Step();
    EXPECT_FLOAT_EQ(sfx.volume, 0.9f) << "an absent setting reads as its default";
}

TEST(PausePanelOpening, EnteringTheMainMenuAgainKeepsTheOnePanel) {
    DataDir data;
    Game g(data.Path());
    g.ReadyInFirstLocation();
    // The address is kept because the count alone would also pass if a new panel had taken the old
    // one's place. References held to the panel stay good across the scene change.
    game::PausePanel* first = &g.Panel();
    g.Fw().ChangeScene("MainMenu");
    g.Step(2);
    ASSERT_EQ(g.world->ActiveSceneName(), "MainMenu");
    EXPECT_EQ(g.world->FindAll<game::PausePanel>(true).size(), 1u);
    EXPECT_EQ(&g.Panel(), first);
}

// ---------------------------------------------------------------- pages

TEST(PausePanelPages, AnAnimatedItemGlidesInEachTimeItIsShown) {
    DataDir data;
    Game g(data.Path());
    g.ReadyInFirstLocation();
    engine::Object& logo = g.Obj("logo");
    auto* rect = logo.Find<engine::LayoutRect>();
    // Read before the first opening. Comparing both openings with this value shows that the item
    // is set back to its start and does not glide on from where it last ended.
    const engine::Vec2 start = rect->GetAnchorOffset();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        g.Panel().SetPausePanelState(true, false, false);
        EXPECT_EQ(rect->GetAnchorOffset(), start);
        // In the frame of the opening the item stands at double size, and the glide shrinks it to
        // normal while it moves.
        EXPECT_EQ(logo.transform.Scale(), (engine::Vec3{2, 2, 2}));
        g.Run(3);
        // The end is compared with a tolerance, half a unit for the position and a hundredth for
        // the scale, so the glide need not land exactly.
        EXPECT_NEAR(rect->GetAnchorOffset().y, 400, 0.5);
        EXPECT_NEAR(logo.transform.Scale().x, 1, 0.01);
        g.Panel().SetPausePanelState(false, true, true);
    }
}

// Traces one switch frame by frame. Ten steps of 0.1 shrink the old page, the first of them inside
// the click; the tenth frame after it swaps the pages and takes the first growing step, and nine
// more finish. That makes twenty steps, ending nineteen frames after the click.
TEST(PausePanelPages, EachHalfOfASwitchTakesTenFrames) {
    DataDir data;
    Game g(data.Path());
    g.ReadyInFirstLocation();
    g.Panel().SetPausePanelState(true, false, false);
    engine::Object& buttons = g.Obj("buttonsPanel");
    engine::Object& settings = g.Obj("settingsPanel");

    g.Panel().settingsButton->clicked.Raise();
    EXPECT_FLOAT_EQ(buttons.transform.Scale().x, 0.9f) << "the first step is taken at once";
    g.Step(9);
    // The old page is still live at a scale of about zero. It is switched off in the following
    // frame, together with the other page's appearance, so the two are never live at once here.
    EXPECT_TRUE(buttons.LiveSelf());
    EXPECT_LT(buttons.transform.Scale().x, 0.f);
    EXPECT_GT(buttons.transform.Scale().x, -1e-6f) << "ten steps of 0.1 end a hair below 0";
    EXPECT_FALSE(settings.LiveSelf());

    g.Step();
    EXPECT_FALSE(buttons.LiveSelf());
    EXPECT_TRUE(settings.LiveSelf());
    EXPECT_FLOAT_EQ(settings.transform.Scale().x, 0.1f);
    g.Step(9);
    // Adding 0.1 ten times in float ends slightly above 1, so the scale is held between two bounds
    // instead of being compared with 1.
    EXPECT_GT(settings.transform.Scale().x, 1.f);
    EXPECT_LT(settings.transform.Scale().x, 1.f + 1e-6f);
    // The reached value is kept as it is, rounding included, so that five idle frames can be
    // compared with it exactly.
    const float end = settings.transform.Scale().x;
    g.Step(5);
    EXPECT_EQ(settings.transform.Scale().x, end) << "the switch is over";
}

// ---------------------------------------------------------------- settings

engine::Json SoundObject(const char* name, const char* type) {
    return {{"name", name},
            {"components",
             {{{"type", "AudioSource"}}, {{"type", "SoundComponent"}, {"soundType", type}, {"relativeVolume", 0.5}}}}};
}

// Provides a scene with one sound of each of four types. SetUp starts the scene but runs no frame,
// so a test can still look at the panel before its sound list exists; a test that needs the list
// must Step first.
class PausePanelVolumes : public testing::Test {
protected:
    void SetUp() override {
        AddScene(g, "SoundCheck", 20,
                 {SoundObject("effect", "Effect"), SoundObject("music", "Music"), SoundObject("other", "Other"),
                  SoundObject("speech", "Speech")});
        g.StartIn("SoundCheck");
    }
    // The name must belong to an object with an AudioSource, as the result of Find is used
    // unchecked.
    float Volume(const char* name) { return g.Obj(name).Find<engine::AudioSource>()->volume; }

    // Declared before the Game on purpose: members are built in this order, so the folder exists
    // when its path is read, and it is destroyed after the Game.
    DataDir data;
    Game g{data.Path()};
};

TEST_F(PausePanelVolumes, EachSliderTouchesOnlyItsSoundTypes) {
    g.Step();
    // Counts how often it is told of a change: the music slider must leave it at 0 and the effects
    // slider bring it to 1.
    auto& sound = g.world->CreateObject("steps").Attach<shelltest::FakeCharacterSound>();
    game::PausePanel& p = g.Panel();
    ASSERT_TRUE(p.sounds.has_value());

    p.musicSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(Volume("music"), 0.2f);
    // Still 0.5, the relative volume times the framework's untouched effects volume of 1.
    for (const char* n : {"effect", "other", "speech"}) EXPECT_FLOAT_EQ(Volume(n), 0.5f) << n;
    EXPECT_FLOAT_EQ(g.Fw().GetMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(g.Fw().GetSfxVolume(), 1.f);
    EXPECT_FLOAT_EQ(g.Prefs().GetFloat("PlayerMusicVolume"), 0.4f);
    EXPECT_EQ(sound.calls, 0);

    p.sfxSlider->SetValue(0.3f);
    // Effects, speech and other sounds all hang on the effects slider: 0.3 × 0.5 = 0.15. Music
    // keeps the 0.2 it got above.
    for (const char* n : {"effect", "other", "speech"}) EXPECT_FLOAT_EQ(Volume(n), 0.15f) << n;
    EXPECT_FLOAT_EQ(Volume("music"), 0.2f);
    EXPECT_FLOAT_EQ(g.Fw().GetSfxVolume(), 0.3f);
    EXPECT_FLOAT_EQ(g.Fw().GetMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(g.Prefs().GetFloat("PlayerSFXVolume"), 0.3f);
    EXPECT_EQ(sound.calls, 1);
}

TEST_F(PausePanelVolumes, BeforeTheFirstSceneChangeOnlyTheSettingIsStored) {
    game::PausePanel& p = g.Panel();  // made, but no scene has started yet
    ASSERT_FALSE(p.sounds.has_value());
    p.musicSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(g.Prefs().GetFloat("PlayerMusicVolume"), 0.4f);
    // The framework keeps its initial 1 while the preference already holds 0.4; the log line
    // records that the change was not passed on.
    EXPECT_FLOAT_EQ(g.Fw().GetMusicVolume(), 1.f);
    EXPECT_EQ(g.LogCount("PausePanel: the adventure framework is not initialised yet"), 1);
}

// The valid indices run from 0 to 13. Stepping below 0 lands on 13 and stepping past 13 on 0, and
// stored values outside the range follow the same pattern: from -5 back gives 13, from 99 either
// way gives 0.
TEST(PausePanelLanguage, ArrowsWrapAndComeBackFromBadValues) {
    struct Case {
        int from;
        bool next;
        int to;
        const char* label;
    } cases[] = {
        {0, false, 13, "Czech"}, {13, true, 0, "English"},  {10, true, 11, "BrazilianPortugese"},
        {7, false, 6, "Spanish"}, {99, true, 0, "English"}, {99, false, 0, "English"}, {-5, false, 13, "Czech"},
    };
    DataDir data;
    Game g(data.Path());
    g.StartIn("MainMenu");
    g.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        g.Prefs().SetInt("LanguageIndex", c.from);
        g.Panel().OnLanguageChanged(c.next);
        // The fallback of -1 is no valid index, so a missing key cannot pass for English, which is
        // 0.
        EXPECT_EQ(g.Prefs().GetInt("LanguageIndex", -1), c.to);
        EXPECT_EQ(g.Panel().languageName->GetText(), c.label);
    }
}

// The device's language counts only if no usable index is stored. A valid integer such as 4 wins
// over German, while 99, a float or a text is replaced by German's 3. Languages without an entry
// of their own, here Chinese and Klingon, fall back to English.
TEST(PausePanelLanguage, TheFirstPanelPicksTheDevicesLanguage) {
    struct Case {
        const char* system;
        std::function<void(engine::PreferenceStore&)> stored;
        int index;
        const char* label;
    } cases[] = {
        {"Portuguese", [](engine::PreferenceStore&) {}, 11, "BrazilianPortugese"},
        {"Chinese", [](engine::PreferenceStore&) {}, 0, "English"},
        {"ChineseTraditional", [](engine::PreferenceStore&) {}, 8, "TraditionalChinese"},
        {"Klingon", [](engine::PreferenceStore&) {}, 0, "English"},
        {"German", [](engine::PreferenceStore& p) { p.SetInt("LanguageIndex", 4); }, 4, "Italian"},
        {"German", [](engine::PreferenceStore& p) { p.SetInt("LanguageIndex", 99); }, 3, "German"},
        {"German", [](engine::PreferenceStore& p) { p.SetFloat("LanguageIndex", 2.f); }, 3, "German"},
        {"German", [](engine::PreferenceStore& p) { p.SetString("LanguageIndex", "Czech"); }, 3, "German"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        DataDir data;
        engine::WorldSettings settings;
        // Has to be set before the Game is built, since the settings are handed to its
        // constructor.
        settings.platform.systemLanguage = c.system;
        Game g(data.Path(), settings);
        // Stored before the scene starts, so the panel meets the value when it makes its first
        // choice.
        c.stored(g.Prefs());
        g.StartIn("MainMenu");
        g.Step();
        EXPECT_EQ(g.Prefs().GetInt("LanguageIndex", -1), c.index);
        EXPECT_EQ(g.Panel().languageName->GetText(), c.label);
    }
}

// ---------------------------------------------------------------- new game

TEST(PausePanelNewGame, KeepsExactlyTheSettingsAndTheReviewFlag) {
    // The stored function prepares the preferences, and the remaining fields are what must be
    // found after the new game has been confirmed. A setting that was absent is written back as
    // its default, not left out.
    struct Case {
        const char* name;
        std::function<void(engine::PreferenceStore&)> stored;
        int language;
        float music, sfx;
        int rateUs;
    } cases[] = {
        {"set values", [](engine::PreferenceStore& p) {
             p.SetInt("LanguageIndex", 5);
             p.SetFloat("PlayerMusicVolume", 0.25f);
             p.SetFloat("PlayerSFXVolume", 0.75f);
             p.SetInt("ShouldShowRateUs", 0);
         }, 5, 0.25f, 0.75f, 0},
        {"absent values come back as their defaults", [](engine::PreferenceStore& p) {
             p.DeleteKey("PlayerMusicVolume");
             p.DeleteKey("PlayerSFXVolume");
             p.DeleteKey("ShouldShowRateUs");
         }, 0, 0.6f, 0.9f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir data;
        Game g(data.Path());
        g.ReadyInFirstLocation();
        c.stored(g.Prefs());
        // Leftovers of a played game. They are set so that the new game has something to wipe; the
        // exact key list below fails if one survives.
        for (const char* k : {"CurrentGoalIndex", "HasActiveGoal", "Hint460", "TutorialWasShowed", "IsLoadedFromCloud",
                              "CharacterSoundIdle_D_0", "HintWillBeAvailableAt"})
            g.Prefs().SetInt(k, 1);
        // Opened with saving, so that a saved game exists whose survival can be checked after the
        // confirmation.
        g.Panel().SetPausePanelState(true, true, true);
        ASSERT_TRUE(g.Fw().HasSavedGame());

        g.Panel().confirmNewGameButton->clicked.Raise();
        // Compares the complete list, so a key too many fails as well as one too few. A preference
        // added to those kept over a new game must be added here.
        EXPECT_EQ(g.Prefs().Keys(), (std::vector<std::string>{"IntroWasShowed", "LanguageIndex", "PlayerMusicVolume",
                                                               "PlayerSFXVolume", "ShouldShowRateUs"}));
        EXPECT_EQ(g.Prefs().GetInt("LanguageIndex", -1), c.language);
        EXPECT_FLOAT_EQ(g.Prefs().GetFloat("PlayerMusicVolume"), c.music);
        EXPECT_FLOAT_EQ(g.Prefs().GetFloat("PlayerSFXVolume"), c.sfx);
        EXPECT_EQ(g.Prefs().GetInt("ShouldShowRateUs", -1), c.rateUs);
        // Written back as 0, not removed, so the intro counts as unseen and the menu stays refused
        // until it has been watched.
        EXPECT_EQ(g.Prefs().GetInt("IntroWasShowed", -1), 0);
        EXPECT_TRUE(g.Fw().HasSavedGame()) << "the old save stays until the new game saves";
        EXPECT_FALSE(g.Panel().PanelEnabled());
        g.StepUntilScene("IntroVideo", 3);
        // The progress flags are cleared too: without global 21 the menu may not open in the first
        // location.
        EXPECT_FALSE(g.Fw().GetGlobal(21));
    }
}

}  // namespace

namespace {

// Two kinds of bad value are treated differently. A wrong type or a NaN reads as the default 0.6,
// whereas a float outside 0 to 1 is read back unchanged and is limited only where it is used: 5
// gives a full slider and an audible volume of 1.
TEST(PausePanelBadValues, VolumesOfAnyStoredShapeLeaveThePanelWorking) {
    struct Case {
        const char* name;
        std::function<void(engine::PreferenceStore&)> stored;
        float reads;      // MusicVolume() afterwards
        float slider;     // what the slider shows
    } cases[] = {
        {"a text", [](engine::PreferenceStore& p) { p.SetString("PlayerMusicVolume", "loud"); }, 0.6f, 0.6f},
        {"an integer", [](engine::PreferenceStore& p) { p.SetInt("PlayerMusicVolume", 7); }, 0.6f, 0.6f},
        {"not a number", [](engine::PreferenceStore& p) { p.SetFloat("PlayerMusicVolume", std::nanf("")); }, 0.6f,
         0.6f},
        {"above the range: kept, shown full", [](engine::PreferenceStore& p) { p.SetFloat("PlayerMusicVolume", 5); },
         5.f, 1.f},
        {"below the range: kept, shown empty", [](engine::PreferenceStore& p) { p.SetFloat("PlayerMusicVolume", -3); },
         -3.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir data;
        Game g(data.Path());
        // Stored before the scene comes up, so the panel is built on the bad value instead of
        // meeting it later.
        c.stored(g.Prefs());
        g.ReadyInFirstLocation();
        game::PausePanel& p = g.Panel();
        // Exact comparison is meant here: a NaN that slipped through would equal nothing and fail.
        EXPECT_EQ(game::PausePanel::MusicVolume(*g.world), c.reads);
        EXPECT_EQ(p.musicSlider->GetValue(), c.slider);
        g.Press("Escape");
        EXPECT_TRUE(p.PanelEnabled());
        EXPECT_FLOAT_EQ(g.Obj("audioSourceMusic").Find<engine::AudioSource>()->EffectiveVolume(),
                        std::clamp(c.reads, 0.f, 1.f));
        // Moving the slider replaces whatever was stored, the wrongly typed values included, so
        // the setting recovers by ordinary use.
        p.musicSlider->SetValue(0.5f);
        EXPECT_FLOAT_EQ(game::PausePanel::MusicVolume(*g.world), 0.5f);
    }
}

}  // namespace
