/*
 * Runs the game on a tiny scene written to a temporary folder, in which the ant lacks climbing
 * animations and its sounds are set up with gaps. The climbing tests send handler calls to the ant
 * and check its speed, walk name and answer to the climbing question. The sound tests let it walk,
 * or set its sprite by hand, and check trace lines, warnings, volumes and saved preferences.
 * Burrow writes the content first, and AntGame then starts from that folder.
 */
#include <gtest/gtest.h>

#include "AntFixture.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/character/PlayCharacterSound.h"
#include "game/character/PlayerClimbingAnimation.h"
#include "game/shell/GameEvents.h"
#include "game/shell/PlayerSettings.h"

using anttest::AntGame;

namespace {

// A small burrow: an ant whose controller has no climbing states, a climber
// without a climbing sound, a frame sound whose source has no clip and one
// without a source at all, a silent-authored sound with a clip, and a
// location sound without a framework sound beside it.
const char* kManifest = R"({
  "clips": [{"name": "scrape", "length": 0.2}, {"name": "steps", "length": 0.4}],
  "sprites": [{"name": "AntIdle_0", "size": [8, 8]}, {"name": "Step_0", "size": [8, 8]},
              {"name": "Step_1", "size": [8, 8]}],
  "controllers": [{"name": "NoClimb", "default": "AntIdle",
    "states": [{"name": "AntIdle", "frames": ["AntIdle_0"], "loop": true},
               {"name": "AntWalkC", "frames": ["Step_0", "Step_1"], "frameRate": 10, "loop": true},
               {"name": "AntRun", "frames": ["Step_0"], "loop": true}]}],
  "globalVariables": [{"id": 24, "name": "OnGround", "initial": true}]
})";

// The three PlayCharacterSound components are picked by position below: 0 has a source without a
// clip at volume 0.5, 1 has no source, 2 has a clip at volume 0. The walk and run scales 1.25 and
// 0.75 are the values a climb has to give back.
const char* kScene = R"({"name": "Burrow", "buildIndex": 0,
  "walkableArea": {"polygon": [[0, 0], [2000, 0], [2000, 600], [0, 600]]},
  "objects": [
    {"name": "Ant", "position": [100, 100],
     "components": [
       {"type": "PlayerCharacter", "walkSpeed": 600, "runSpeed": 1200, "walkSpeedScale": 1.25, "runSpeedScale": 0.75,
        "walkSound": "steps", "soundObject": "Ant/Steps"},
       {"type": "PlayerClimbingAnimation"},
       {"type": "PlayCharacterSound", "character": "Ant/Sprite", "characterSound": "Ant/noClip", "frameName": "Step_1"},
       {"type": "PlayCharacterSound", "character": "Ant/Sprite", "frameName": "Step_1"},
       {"type": "PlayCharacterSound", "character": "Ant/Sprite", "characterSound": "Ant/silent", "frameName": "Step_0"}],
     "children": [
       {"name": "Sprite", "components": [
         {"type": "SpriteRenderer", "sprite": "AntIdle_0"},
         {"type": "AnimationPlayer", "controller": "NoClimb"}]},
       {"name": "Steps", "components": [{"type": "AudioSource"}]},
       {"name": "noClip", "components": [{"type": "AudioSource", "volume": 0.5}]},
       {"name": "silent", "components": [{"type": "AudioSource", "clip": "scrape", "volume": 0}]}]},
    {"name": "Drip", "components": [{"type": "AudioSource", "clip": "scrape", "loop": true, "playWhenEnabled": true},
                                    {"type": "StopSoundWhileAntWalking"}]}]})";

// Create it before the AntGame in a test: locals are destroyed in reverse order, so the content
// folder then outlasts the game that was started from it.
struct Burrow {
    Burrow() {
        std::filesystem::create_directories(dir.Path() / "assets");
        std::filesystem::create_directories(dir.Path() / "scenes");
        testsupport::WritePlain(dir.Path() / "assets" / "burrow.json", kManifest);
        testsupport::WritePlain(dir.Path() / "scenes" / "burrow.json", kScene);
    }
    testsupport::TempFolder dir{"burrow"};
};

// Dereferenced without a check, which holds as long as the scene places a climber on "Ant".
game::PlayerClimbingAnimation& Climber(AntGame& g) {
    return *g.Obj("Ant").Find<game::PlayerClimbingAnimation>();
}
// Tests index the result in scene order, so reordering the components in kScene changes what they
// check.
std::vector<game::PlayCharacterSound*> FrameSounds(AntGame& g) {
    return g.Obj("Ant").FindAll<game::PlayCharacterSound>();
}
bool AskedClimbing(AntGame& g) { return game::GameEvents::Of(*g.world).antClimbing.Ask(false); }

}  // namespace

TEST(AntClimbing, WithoutItsStatesTheAntClimbsOnWithOneWarningPerState) {
    Burrow content;
    AntGame g("Burrow", content.dir.Path());
    // Twice the walk speed of 600 is 1200 units a second, so the 300 units take 0.25 s. The first
    // run of 0.1 s therefore ends about 120 units up, and the move back down starts in mid-climb.
    g.Call("AntClimbUp", engine::HandlerArg::Int(2));
    g.Ant().MoveTo({100, 400, 0}, false);
    g.Run(0.1);
    g.Ant().MoveTo({100, 100, 0}, false);
    g.Run(0.5);
    g.Ant().MoveTo({100, 400, 0}, false);
    g.Run(0.5);
    // Three hundred units at twice the walk speed: up, down and up again in time.
    EXPECT_FALSE(g.Ant().IsMovingAlongPath());
    EXPECT_NEAR(g.Ant().Position().y, 400, 1e-3);
    // The ant moves and rests more than once here, yet the absent state is reported a single time.
    EXPECT_EQ(g.Warnings("no animation state \"AntClimbing\" in controller \"NoClimb\""), 1);
    EXPECT_EQ(g.Warnings("no animation state \"AntClimbingIdle\" in controller \"NoClimb\""), 1);
    // No climbing sound: the steps keep the sound the ant was made with.
    EXPECT_EQ(g.Ant().WalkSound()->name, "steps");
    g.Call("AntStopClimb");
    EXPECT_EQ(g.Ant().WalkName(), "AntWalkC");
}

TEST(AntClimbing, GivesBackTheSpeedsOfCreationNotThoseBeforeTheClimb) {
    Burrow content;
    AntGame g("Burrow", content.dir.Path());
    // These differ from the scene's 1.25 and 0.75 on purpose: if the climb saved the scales it
    // found, 3 and 4 would come back at the end.
    g.Ant().SetWalkSpeedScale(3);
    g.Ant().SetRunSpeedScale(4);
    g.Call("AntClimbDown", engine::HandlerArg::Int(1));
    // Both climbs fit the argument plus 0.5 for the run scale, 1 giving 1.5 and 0 giving 0.5,
    // while the walk scale at 0 is the argument itself.
    EXPECT_FLOAT_EQ(g.Ant().RunSpeedScale(), 1.5f);
    g.Call("AntClimbUp", engine::HandlerArg::Int(0));
    EXPECT_FLOAT_EQ(g.Ant().WalkSpeedScale(), 0.f);
    EXPECT_FLOAT_EQ(g.Ant().RunSpeedScale(), 0.5f);
    g.Call("AntStopClimb");
    EXPECT_FLOAT_EQ(g.Ant().WalkSpeedScale(), 1.25f);
    EXPECT_FLOAT_EQ(g.Ant().RunSpeedScale(), 0.75f);
}

TEST(AntClimbing, TheQuestionIsAnsweredWhileTheClimberIsOnAndByTheWalkNameAlone) {
    Burrow content;
    AntGame g("Burrow", content.dir.Path());
    EXPECT_FALSE(AskedClimbing(g));
    // Whoever set the name: the ant climbs.
    g.Ant().SetWalkName("AntClimbing");
    EXPECT_TRUE(AskedClimbing(g));
    EXPECT_TRUE(game::PlayerClimbingAnimation::IsClimbing(*g.world));
    // A one-shot animation's empty name is no climb.
    g.Ant().SetWalkName("");
    EXPECT_FALSE(game::PlayerClimbingAnimation::IsClimbing(*g.world));
    // Puts the walk name back after it was set by hand, so the climb below starts from the ground.
    g.Call("AntStopClimb");

    g.Call("AntClimbUp", engine::HandlerArg::Int(1));
    EXPECT_TRUE(AskedClimbing(g));
    // Switched off mid-climb, the climber puts the ant on the ground, so the
    // menu and the saves are not shut for good; on again, it answers again.
    const size_t mark = g.Mark();
    Climber(g).SetEnabled(false);
    // The checks follow without a Step, so switching the climber off does all of this at once.
    EXPECT_EQ(g.Traced(mark, "climb cut short on Ant").size(), 1u);
    EXPECT_EQ(g.Ant().WalkName(), "AntWalkC");
    EXPECT_FALSE(g.Ant().IsSpriteFacingLocked());
    // 24 is the variable the manifest calls "OnGround".
    EXPECT_TRUE(g.Global(24));
    EXPECT_FALSE(AskedClimbing(g));
    Climber(g).SetEnabled(true);
    g.Call("AntClimbUp", engine::HandlerArg::Int(1));
    EXPECT_TRUE(AskedClimbing(g));
    // Off while on the ground, nothing is given back twice.
    g.Call("AntStopClimb");
    // Marked after the stop call, so that whatever this call traces is not counted as a second
    // giving back.
    const size_t mark2 = g.Mark();
    Climber(g).SetEnabled(false);
    EXPECT_TRUE(g.Traced(mark2, "climb").empty());
}

TEST(CharacterSounds, ASourceWithoutAClipOrNoSourceIsOneWarningEachAndTheAntWalksOn) {
    Burrow content;
    AntGame g("Burrow", content.dir.Path());
    const size_t mark = g.Mark();
    g.Ant().MoveTo({1900, 100, 0}, false);
    // Even at 1.25 times the walk speed, 750 units a second, the 1800 units take 2.4 s, so the ant
    // is still under way after one second.
    g.Run(1);
    EXPECT_TRUE(g.Ant().IsMovingAlongPath());
    EXPECT_GT(g.Ant().Position().x, 500);
    // The walk shows two frames at 10 a second, so Step_1 comes up about five times in this run
    // and still leads to one warning.
    EXPECT_EQ(g.Warnings("PlayCharacterSound on Ant: characterSound on noClip has no clip: frame \"Step_1\""), 1);
    EXPECT_EQ(g.Warnings("PlayCharacterSound on Ant: characterSound is not set: frame \"Step_1\""), 1);
    // The third sound has its clip and sounded for every frame of Step_0.
    EXPECT_FALSE(g.Traced(mark, "frame sound Step_0 on Ant").empty());
    EXPECT_TRUE(g.Traced(mark, "frame sound Step_1").empty());
}

TEST(CharacterSounds, NoPictureOrASwitchedOffRendererNeverSounds) {
    Burrow content;
    AntGame g("Burrow", content.dir.Path());
    auto* renderer = g.Obj("Sprite").Find<engine::SpriteRenderer>();
    // With the animation player off, the sprite set by hand stays; otherwise the idle animation
    // would replace it.
    g.Obj("Sprite").Find<engine::AnimationPlayer>()->SetEnabled(false);
    const engine::Sprite* step = g.world->Assets().Find<engine::Sprite>("Step_0");
    // With a null step, the silence expected from the switched off renderer would prove nothing.
    ASSERT_NE(step, nullptr);
    renderer->sprite = step;
    renderer->SetEnabled(false);
    size_t mark = g.Mark();
    g.Step(3);
    EXPECT_TRUE(g.Traced(mark, "frame sound").empty());
    renderer->SetEnabled(true);
    renderer->sprite = nullptr;
    g.Step(3);
    EXPECT_TRUE(g.Traced(mark, "frame sound").empty());
    renderer->sprite = step;
    g.Step(3);
    // Three steps, three lines: the sound is triggered in each frame that shows the picture, not
    // just when it changes. The mark is still the first one, so the count also covers the silent
    // stretches before.
    EXPECT_EQ(g.Traced(mark, "frame sound Step_0").size(), 3u);
}

TEST(CharacterSounds, AnAuthoredSilenceCountsAsFullVolumeWhenUnmuted) {
    Burrow content;
    AntGame g("Burrow", content.dir.Path());
    game::settings::SetSFXVolume(*g.world, 0.8f);
    game::PlayCharacterSound& silent = *FrameSounds(g)[2];
    // The scene gives this source volume 0, which is remembered as 1. Unmuting then yields 1 * 0.8
    // = 0.8.
    EXPECT_FLOAT_EQ(silent.cachedVolume, 1.f);
    silent.ChangeVolumeState();
    EXPECT_FLOAT_EQ(silent.characterSound->volume, 0.8f);
    game::PlayCharacterSound& half = *FrameSounds(g)[0];
    half.EnableVolume();
    // An authored volume above 0 is kept as a factor: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(half.characterSound->volume, 0.4f);
}

TEST(CharacterSounds, OnlyAnEnabledSoundWritesItsVolumeWhenTheGameIsSaved) {
    Burrow content;
    AntGame g("Burrow", content.dir.Path());
    auto sounds = FrameSounds(g);
    sounds[2]->ChangeVolumeState();  // up to the effects volume, 0.9
    sounds[2]->SetEnabled(false);
    g.Fw().FinishedSaving().Raise();
    EXPECT_EQ(g.world->Prefs().GetInt("CharacterSoundStep_1Saved"), 1);
    // The key is built from the frame name, so sounds 0 and 1 share it; 0.5 is the volume of sound
    // 0, the one of the two that has a source. The default -1 keeps an absent key from passing.
    EXPECT_FLOAT_EQ(g.world->Prefs().GetFloat("CharacterSoundStep_1", -1), 0.5f);
    // Sound 2 is the one for Step_0, and it was switched off before the save.
    EXPECT_FALSE(g.world->Prefs().HasKey("CharacterSoundStep_0Saved"));
    // Switched off, it hears no slider either (the slider stores its level first).
    game::settings::SetSFXVolume(*g.world, 0.3f);
    game::GameEvents::Of(*g.world).effectsVolumeChanged.Raise(0.3f);
    EXPECT_FLOAT_EQ(sounds[2]->characterSound->volume, 0.9f);
    // A slider notice sets the level itself, 0.3, and does not scale it by the authored 0.5 as
    // EnableVolume does.
    EXPECT_FLOAT_EQ(sounds[0]->characterSound->volume, 0.3f);
}

TEST(CharacterSounds, AWalkingAntSilencesNothingWithoutAFrameworkSound) {
    Burrow content;
    AntGame g("Burrow", content.dir.Path());
    g.Ant().MoveTo({1900, 100, 0}, false);
    g.Run(0.5);
    // After half a second the ant is still on its 1800 unit way, so the looping drip is checked
    // while it walks.
    EXPECT_TRUE(g.Obj("Drip").Find<engine::AudioSource>()->IsPlaying());
}
