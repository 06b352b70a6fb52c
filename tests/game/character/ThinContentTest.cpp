/*
 * Runs the ant's walks, falls, jumps and fidgets on a small scene and controller that lack much of
 * what these ask for. Two JSON texts are written into a temporary folder and a game is started
 * from it. The tests then check that the movements still take their time and give the ant's names
 * back, and that something missing is warned of once although it is met repeatedly.
 */
#include <gtest/gtest.h>

#include "AntFixture.h"

using anttest::AntGame;

namespace {

// An ant whose controller lacks most of what the game asks of it: no fall or
// jump triggers, no "Empty" state, no look-up walk, one of two fidgets
// without a trigger; no fall sound or sequence, no jump sound or clips.
const char* kManifest = R"({
  "sprites": [{"name": "AntIdle_DL_0", "size": [8, 8]}, {"name": "Step_0", "size": [8, 8]},
              {"name": "Fidget_0", "size": [8, 8]}],
  "controllers": [{"name": "Thin", "default": "AntIdle",
    "parameters": [{"name": "FidgetA", "type": "trigger"}, {"name": "AntWalkFall", "type": "bool"}],
    "states": [{"name": "AntIdle", "frames": ["AntIdle_DL_0"], "loop": true},
               {"name": "AntWalkC", "frames": ["Step_0"], "loop": true},
               {"name": "AntRun", "frames": ["Step_0"], "loop": true},
               {"name": "FidgetA", "frames": ["Fidget_0", "Fidget_0"], "frameRate": 4, "next": "AntIdle"}],
    "transitions": [{"to": "FidgetA", "conditions": [{"trigger": "FidgetA"}]}]}],
  "globalVariables": [{"id": 14, "name": "Jumping", "initial": false}, {"id": 22, "name": "Falling", "initial": false},
                      {"id": 23, "name": "NoFalls", "initial": false}, {"id": 24, "name": "OnGround", "initial": true}]
})";

// The idle frame AntIdle_DL_0 makes the ant face the way that draws from triggersNamesIdleDL, so
// both fidgets are listed there.
const char* kScene = R"({"name": "Burrow", "buildIndex": 0,
  "walkableArea": {"polygon": [[0, 0], [2000, 0], [2000, 600], [0, 600]]},
  "objects": [
    {"name": "Ant", "position": [100, 100],
     "components": [
       {"type": "PlayerCharacter", "walkSpeed": 600, "runSpeed": 1200},
       {"type": "PlayerMoveAnimation", "antAnimator": "Ant/Sprite"},
       {"type": "PlayerJumpAnimation", "antAnimator": "Ant/Sprite"}],
     "children": [
       {"name": "Sprite", "components": [
         {"type": "SpriteRenderer", "sprite": "AntIdle_DL_0"},
         {"type": "AnimationPlayer", "controller": "Thin"},
         {"type": "PlayerWaitAnimation", "antSprite": "Ant/Sprite", "antAnimator": "Ant/Sprite", "waitTime": 1,
          "triggersNamesIdleDL": ["FidgetA", "FidgetB"]}]}]}]})";

struct ThinContent {
    // The folder object is a member with its own initializer, so it is ready before this body runs
    // although it is declared below. The subfolders must exist before the files are written into
    // them.
    ThinContent() {
        std::filesystem::create_directories(dir.Path() / "assets");
        std::filesystem::create_directories(dir.Path() / "scenes");
        testsupport::WritePlain(dir.Path() / "assets" / "thin.json", kManifest);
        testsupport::WritePlain(dir.Path() / "scenes" / "burrow.json", kScene);
    }
    testsupport::TempFolder dir{"thin"};
};

}  // namespace

TEST(AntWithThinContent, AMissingWalkStateIsOneWarningAndTheAntWalksOn) {
    // Declared before the game and therefore destroyed after it.
    ThinContent content;
    AntGame g("Burrow", content.dir.Path());
    g.Call("AntWalkLookUp");
    g.Ant().MoveTo({700, 100, 0}, false);
    g.Run(0.5);
    // At 600 units a second, half a second takes the ant from 100 to about 400, well past the
    // bound.
    EXPECT_GT(g.Ant().Position().x, 250);
    g.Ant().MoveTo({100, 100, 0}, false);
    g.Run(1.5);
    EXPECT_FALSE(g.Ant().IsMovingAlongPath());
    EXPECT_EQ(g.Warnings("no animation state \"AntWalkLookUp\" in controller \"Thin\""), 1);
}

TEST(AntWithThinContent, FallsWithoutTheirTriggerSoundOrSequenceStillFreezeAndRecover) {
    ThinContent content;
    AntGame g("Burrow", content.dir.Path());
    for (int fall = 0; fall < 2; ++fall) {
        SCOPED_TRACE(fall);
        // Seeded anew for each round, so the roll gives a fall whatever was drawn in between.
        g.world->Rng().Seed(anttest::FallingSeed);
        g.Ant().SetPosition({100, 100, 0});
        g.Ant().MoveTo({1900, 500, 0}, false);
        // The way is about 1844 units long and takes some 3.1 s, so the ant is still walking when
        // the check comes after 2 s.
        g.Run(2.05);
        ASSERT_TRUE(g.Walk().IsFalling());
        g.Run(2.5);
        EXPECT_FALSE(g.Walk().IsFalling());
        EXPECT_EQ(g.Ant().WalkName(), "AntWalkC");
        EXPECT_FALSE(g.Global(22));
        // Lets the rest of the walk finish. A movement is checked for a fall once, so the next
        // MoveTo has to begin a new one.
        g.Run(2);
    }
    EXPECT_EQ(g.Warnings("PlayerMoveAnimation on Ant: waitUntilFinishInteraction is not set"), 1);
    EXPECT_EQ(g.Warnings("PlayerMoveAnimation on Ant: antFallAS is not set"), 1);
    // A parameter of that name that is no trigger is no trigger.
    EXPECT_EQ(g.Warnings("PlayerMoveAnimation on Ant: the controller \"Thin\" of antAnimator has no trigger \"AntWalkFall\""),
              1);
}

TEST(AntWithThinContent, JumpsWithoutTheirTriggersSoundOrClipsStillRunTheirTime) {
    ThinContent content;
    AntGame g("Burrow", content.dir.Path());
    for (int jump = 0; jump < 2; ++jump) {
        g.Call("AntJump", engine::HandlerArg::Int(0));
        EXPECT_TRUE(g.Jump().IsJumping());
        // Just over the 1.85 s of a plain jump, which holds without a clip or an animation to time
        // it.
        g.Run(1.9);
        EXPECT_FALSE(g.Jump().IsJumping());
        EXPECT_EQ(g.Ant().IdleName(), "AntIdle");
    }
    EXPECT_EQ(g.Warnings("has no trigger \"AntJump_DL\""), 1);
    EXPECT_EQ(g.Warnings("audioSource is not set"), 1);
    EXPECT_EQ(g.Warnings("audioClips needs two clips"), 1);
}

TEST(AntWithThinContent, FidgetsWithoutEmptyOrATriggerEndAndTheAntGoesOn) {
    ThinContent content;
    AntGame g("Burrow", content.dir.Path());
    const size_t mark = g.Mark();
    // The limit of 1200 frames, 20 s, turns a fidget that never ends into a wrong count below
    // instead of an endless loop.
    for (int i = 0; i < 1200 && g.Traced(mark, " ends on ").size() < 4; ++i) g.Step();
    // Two cycles of two: each fidget ended, and gave the idle name back.
    EXPECT_EQ(g.Traced(mark, "fidget FidgetA ends").size(), 2u);
    EXPECT_EQ(g.Traced(mark, "fidget FidgetB ends").size(), 2u);
    EXPECT_EQ(g.Ant().IdleName(), "AntIdle");
    EXPECT_EQ(g.Warnings("has no state \"Empty\" on its first layer"), 1);
    EXPECT_EQ(g.Warnings("has no trigger \"FidgetB\""), 1);
}
