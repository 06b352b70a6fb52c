/*
 * Steps an engine world frame by frame and checks what a player character does with the walks,
 * gait names, scales and sounds it is given. Most tests start from one fixture, an ant whose
 * sprite and footsteps sit on child objects; another loads the character from scene content
 * instead. A request such as MoveTo only sets the walk up, and the world's Step then moves the
 * ant, picks the animation state and runs the footsteps. The usual order is therefore request,
 * step, check. Where a result can't be read from the objects, the world's trace and log are
 * searched for it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "adventure/Framework.h"
#include "adventure/Register.h"
#include "adventure/player/PlayerCharacter.h"
#include "adventure/player/WalkableArea.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"

using adventure::Facing;
using adventure::PlayerCharacter;
using adventure::WalkableArea;
using engine::Vec2;
using engine::Vec3;

namespace {

// An ant as the scenes build it: the player character on the root, the
// sprite with its animator on a child, the footsteps on another child.
struct Ant {
    // The world owns every object, component and clip that the raw pointers below refer to, so
    // they are good only as long as this fixture lives, and only until a test destroys the thing
    // itself.
    engine::World w;
    engine::Object* root = nullptr;
    engine::Object* sprite = nullptr;
    engine::Object* sound = nullptr;
    PlayerCharacter* pc = nullptr;
    engine::AnimationPlayer* anim = nullptr;
    engine::AudioSource* steps = nullptr;
    const engine::AudioClip* stepClip = nullptr;
    const engine::AudioClip* climbClip = nullptr;

    // The adventure types are registered before anything else uses the world, and the clips and
    // the controller go into its assets before components refer to them. The transition to AntFall
    // names no source state, so the trigger can fire from whichever state plays.
    Ant() {
        adventure::RegisterAdventure(w);
        stepClip = &Clip("antSteps", 0.5);
        climbClip = &Clip("antClimb", 0.5);
        engine::FieldContext ctx;
        ctx.world = &w;
        ctx.assets = &w.Assets();
        ctx.file = "test";
        auto ctl = engine::AnimationController::Read(engine::Json::parse(R"({
            "name": "Ant",
            "parameters": [{"name": "AntWalkFall", "type": "trigger"}],
            "states": [
                {"name": "AntIdle", "duration": 1, "loop": true},
                {"name": "AntWalkC", "duration": 1, "loop": true},
                {"name": "AntRun", "duration": 1, "loop": true},
                {"name": "AntScaredWalk", "duration": 1, "loop": true},
                {"name": "AntFall", "duration": 2.5, "loop": true}],
            "transitions": [{"to": "AntFall", "conditions": [{"trigger": "AntWalkFall"}]}]})"),
                                                     ctx);
        const engine::AnimationController& c = w.Assets().Add(std::move(ctl));

        root = &w.CreateObject("Ant");
        sprite = &w.CreateObject("Sprite", root);
        // A scale other than 1 lets the facing checks tell mirroring from resizing: turned right,
        // x must become -2, not -1.
        sprite->transform.SetScale({2, 2, 1});
        sound = &w.CreateObject("Sound", root);
        anim = &sprite->Attach<engine::AnimationPlayer>();
        anim->SetController(&c);
        steps = &sound->Attach<engine::AudioSource>();
        root->transform.SetPosition({1, 9, 0});
        // Fields are set before the component wakes, as content does.
        root->SetLive(false);
        // The root is not live at this point, so the sound object and walk sound assigned next are
        // already there when the component wakes. ResetToDefaultPlayer later has to bring back
        // exactly this walk sound.
        pc = &root->Attach<PlayerCharacter>();
        pc->soundObject = sound;
        pc->walkSound = stepClip;
        root->SetLive(true);
    }

    // The clip carries a name and a length but no sound data, which is enough for tracing and for
    // timing its end. The assets take over the unique_ptr, and the returned reference points at
    // the clip they own.
    const engine::AudioClip& Clip(const std::string& name, double length) {
        auto c = std::make_unique<engine::AudioClip>();
        c->name = name;
        c->length = length;
        return w.Assets().Add(std::move(c));
    }

    // This is the active scene's own area, the one the character's walks are planned on, so
    // changing it here changes where the ant can go.
    WalkableArea& Area() { return w.ActiveScene()->Data<WalkableArea>(); }
    // The notch lies between x 3 and 7 above y 3, which leaves two arms joined along the bottom.
    void UShape() { Area().SetPolygon({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}}); }

    // Steps until the walk ends (at most `limit` seconds); the game time it took.
    double WalkToEnd(double limit = 60) {
        // The limit counts game time, so a walk that never ends stops the loop after that many
        // simulated seconds instead of hanging the test. Because only whole steps are taken, the
        // result can be up to one frame longer than the walk itself.
        double start = w.GetTime().time;
        while (pc->IsMovingAlongPath() && w.GetTime().time - start < limit) w.Step();
        return w.GetTime().time - start;
    }
    // Searches every trace line since the world was made, for a part of the text. A hit says that
    // something happened at some time, not that it happened just now.
    bool Traced(const std::string& text) {
        for (auto& l : w.GetTrace().Lines())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST(PlayerCharacter, WalksItsPathAtTheSpeedOfItsGaitAndStopsExactlyOnTheTarget) {
    // Around the notch of the U: (1,9) -> (3,3) -> (7,3) -> (9,9).
    const double length = 2 * std::sqrt(40.0) + 4;
    // Speed is the base speed of the gait times the scale of that same gait. The scale of the
    // other gait differs in three of the...
    const struct {
        bool run;
        float walkScale, runScale;
        double speed;  // walkSpeed 2, runSpeed 4
    } cases[] = {
        {false, 1, 1, 2},
        {false, 0.5f, 3, 1},
        {true, 1, 1, 4},
        {true, 0.25f, 2, 8},
    };
    for (auto& c : cases) {
        Ant a;
        a.UShape();
        a.pc->SetWalkSpeedScale(c.walkScale);
        a.pc->SetRunSpeedScale(c.runScale);
        a.pc->MoveTo({9, 9, 0}, c.run);
        ASSERT_TRUE(a.pc->IsMovingAlongPath());
        EXPECT_EQ(a.pc->IsRunning(), c.run);
        double start = a.w.GetTime().time;
        while (a.pc->IsMovingAlongPath() && a.w.GetTime().time - start < 60) {
            a.w.Step();
            // Never a short cut across the notch.
            EXPECT_TRUE(a.Area().Contains(a.pc->Position().XY())) << a.pc->Position().x << "," << a.pc->Position().y;
        }
        double took = a.w.GetTime().time - start;
        // The way is 2 * 6.325 + 4, about 16.65 units, so the first row needs about 8.32 s and the
        // last, at speed 8, about 2.08 s. Arrival is only seen at the end of a step, hence one
        // frame of 1/60 s on the upper bound; the 1e-6 absorbs rounding.
        EXPECT_GE(took, length / c.speed - 1e-6) << c.speed;
        EXPECT_LE(took, length / c.speed + 1.0 / 60 + 1e-6) << c.speed;
        // Exact equality is meant: the last step has to end on the target rather than run past it.
        // At speed 8 a frame covers about 0.13 units, so an overshoot would be plain to see.
        EXPECT_EQ(a.pc->Position(), (Vec3{9, 9, 0}));
        EXPECT_TRUE(a.Traced("player arrived at 9 9"));
    }
}

TEST(PlayerCharacter, MoveDirectionIsExactWhenStraightAndFacingFollowsUnlessLocked) {
    Ant a;  // no walkable area: straight lines
    a.root->transform.SetPosition({0, 0, 0});
    a.pc->MoveTo({0, 5, 0}, false);
    a.w.Step();
    EXPECT_EQ(a.pc->GetMoveDirection(), (Vec2{0, 1}));
    // Taking x from the present position keeps the way purely vertical, which is what allows the
    // exact comparison with (0, -1) below.
    a.pc->MoveTo({a.pc->Position().x, -5, 0}, false);
    a.w.Step();
    EXPECT_EQ(a.pc->GetMoveDirection(), (Vec2{0, -1}));
    EXPECT_EQ(a.pc->SpriteFacing(), Facing::Left);  // no sideways movement: unchanged

    // An offset of (3, 4) is 5 long, so the unit direction is (0.6, 0.8). Positions are floats
    // that have already moved, so this one is compared with a tolerance.
    a.pc->MoveTo(a.pc->Position() + Vec3{3, 4, 0}, false);
    a.w.Step();
    EXPECT_NEAR(a.pc->GetMoveDirection().x, 0.6, 1e-6);
    EXPECT_NEAR(a.pc->GetMoveDirection().y, 0.8, 1e-6);
    EXPECT_EQ(a.pc->SpriteFacing(), Facing::Right);
    EXPECT_EQ(a.sprite->transform.Scale().x, -2);  // mirrored, size kept

    // The second argument locks the facing. The walk to the right that follows would otherwise
    // turn the sprite, as it did just before.
    a.pc->SetSpriteFacing(Facing::Left, true);
    a.pc->MoveTo(a.pc->Position() + Vec3{5, 0, 0}, false);
    a.w.Step();
    EXPECT_EQ(a.pc->SpriteFacing(), Facing::Left);
    EXPECT_EQ(a.sprite->transform.Scale().x, 2);

    // Unlocking sets Left once more but leaves the walk running, so the turn to the right must
    // come from the next step.
    a.pc->SetSpriteFacing(Facing::Left, false);
    a.w.Step();
    EXPECT_EQ(a.pc->SpriteFacing(), Facing::Right);  // unlocked: the walk turns it again
    // Halt clears the direction at once; no step is needed before the check.
    a.pc->Halt();
    EXPECT_EQ(a.pc->GetMoveDirection(), (Vec2{0, 0}));
    EXPECT_EQ(a.pc->SpriteFacing(), Facing::Right);  // standing keeps the last facing

    a.pc->MoveTo({20, 20, 0}, false);
    a.pc->SetPosition({-4, 1, 0});  // put somewhere else: that walk is over
    // The step matters: a walk still pending would pull the ant from (-4, 1) toward (20, 20) here.
    a.w.Step();
    EXPECT_FALSE(a.pc->IsMovingAlongPath());
    EXPECT_EQ(a.pc->Position(), (Vec3{-4, 1, 0}));
}

TEST(PlayerCharacter, PlaysTheStateOfItsNamesAndLeavesTheAnimationPlayerAloneForEmptyOnes) {
    Ant a;
    a.w.Step();
    EXPECT_EQ(a.anim->CurrentStateName(), "AntIdle");
    a.anim->Play("AntScaredWalk");  // anything else while the idle name holds
    a.w.Step();
    EXPECT_EQ(a.anim->CurrentStateName(), "AntIdle");

    a.pc->SetWalkSpeedScale(1.5f);
    a.pc->SetRunSpeedScale(0.5f);
    // The target is 39 units away. At 2 * 1.5 = 3 units per second that is 13 s of walking, far
    // more than this test steps through, so the ant does not arrive by accident.
    a.pc->MoveTo({40, 9, 0}, false);
    a.w.Step();
    EXPECT_EQ(a.anim->CurrentStateName(), "AntWalkC");
    // The scale of the gait in use is also the playback speed, so the legs keep pace with the
    // ground covered.
    EXPECT_FLOAT_EQ(a.anim->speed, 1.5f);
    a.w.Run(0.5);
    // One frame has already played, then 0.5 s more at speed 1.5 in a state 1 s long: 0.75 + 0.025
    // = 0.775. Starting the state again each frame would keep the progress near zero.
    EXPECT_NEAR(a.anim->StateProgress(), 0.75 + 1.5 / 60, 0.03);  // goes on, not started over every frame
    // The gait changes in the middle of the walk, without a new MoveTo, and both the state and its
    // speed follow in the next frame.
    a.pc->SetRunning(true);
    a.w.Step();
    EXPECT_EQ(a.anim->CurrentStateName(), "AntRun");
    EXPECT_FLOAT_EQ(a.anim->speed, 0.5f);
    a.pc->SetRunning(false);
    a.pc->SetWalkName("AntScaredWalk");  // a gait hook mid-walk
    a.w.Step();
    EXPECT_EQ(a.anim->CurrentStateName(), "AntScaredWalk");

    // A fall: both names empty and both scales 0; the game's one-shot owns the
    // ant and the ant stands on its path.
    a.pc->SetWalkName("");
    a.pc->SetRunName("");
    a.pc->SetWalkSpeedScale(0);
    a.pc->SetRunSpeedScale(0);
    a.anim->FireTrigger("AntWalkFall");
    a.w.Step();
    Vec3 at = a.pc->Position();
    // The position was noted after the first frame of the fall. Thirty more frames are half a
    // second, well inside the 2.5 s of AntFall, and neither the state nor the position may change
    // in them.
    for (int i = 0; i < 30; ++i) a.w.Step();
    EXPECT_EQ(a.anim->CurrentStateName(), "AntFall");
    EXPECT_FLOAT_EQ(a.anim->speed, 1.5f);  // left as it was, so the fall plays at its own pace
    // A speed of zero is not an arrival: the path is kept, which is what lets the ant carry on
    // afterwards.
    EXPECT_TRUE(a.pc->IsMovingAlongPath());
    EXPECT_EQ(a.pc->Position(), at);
    // Back on its feet it carries on along the same path.
    a.pc->SetWalkName("AntWalkC");
    // The run name and run scale stay empty and 0. They don't matter here, because only the gait
    // in use is consulted.
    a.pc->SetWalkSpeedScale(1);
    a.w.Step();
    EXPECT_EQ(a.anim->CurrentStateName(), "AntWalkC");
    EXPECT_GT(a.pc->Position().x, at.x);

    // Standing with an empty idle name (a fidget) keeps whatever plays.
    a.pc->SetIdleName("");
    a.pc->Halt();
    a.anim->Play("AntScaredWalk");
    a.w.Step();
    EXPECT_EQ(a.anim->CurrentStateName(), "AntScaredWalk");
    a.pc->SetIdleName("AntIdle");
    a.w.Step();
    EXPECT_EQ(a.anim->CurrentStateName(), "AntIdle");
    EXPECT_FLOAT_EQ(a.anim->speed, 1);
}

TEST(PlayerCharacter, StandsStillWhileTheFrameworkIsOff) {
    Ant a;
    a.pc->MoveTo({5, 9, 0}, false);
    // The walk is requested before the framework goes off, so the checks show that it is held back
    // and not dropped: the ant stays at x 1, yet still counts as moving along its path.
    adventure::Framework::Of(a.w).TurnOff();
    for (int i = 0; i < 10; ++i) a.w.Step();
    EXPECT_EQ(a.pc->Position(), (Vec3{1, 9, 0}));
    EXPECT_TRUE(a.pc->IsMovingAlongPath());
    EXPECT_FALSE(a.steps->IsPlaying());
    EXPECT_EQ(a.anim->CurrentStateName(), "AntIdle") << "no walking on the spot";
    adventure::Framework::Of(a.w).TurnOn();
    a.w.Step();
    // Turning the framework on is enough to resume; MoveTo is not called a second time.
    EXPECT_GT(a.pc->Position().x, 1);
    EXPECT_EQ(a.anim->CurrentStateName(), "AntWalkC");
}

TEST(PlayerCharacter, TheHotspotOfAWalkRunsOnArrivalUnlessTheWalkLosesIt) {
    enum Then { Nothing, Cancel, HaltIt, NewWalk, SetWhileStanding };
    // An endX of -1 marks the halted case, where the ant has no fixed stopping point and only x <
    // 3 is checked. After one frame at speed 2 it stands at about 1 + 2/60 = 1.03.
    const struct {
        const char* what;
        Then then;
        int calls;
        float endX;
    } cases[] = {
        {"arrival runs it once", Nothing, 1, 3},
        {"cancelled: the walk goes on, without it", Cancel, 0, 3},
        {"halted: no arrival", HaltIt, 0, -1},
        {"a new walk drops it", NewWalk, 0, 2},
        {"set while standing: arrived at once", SetWhileStanding, 1, 1},
    };
    for (auto& c : cases) {
        Ant a;
        int calls = 0;
        engine::Component* seen = nullptr;
        engine::Ref<engine::Component> hotspot = a.steps;  // any component stands in for the hotspot
        // The callback reads the target while it is being called, so seen shows whether the
        // character had already let go of it. In the cases without a call it simply keeps its
        // null.
        auto arrived = [&] {
            ++calls;
            seen = a.pc->WalkToHotspotTarget();
        };
        // The walk has to be requested first, since a new MoveTo drops the hotspot of the walk
        // before it.
        if (c.then != SetWhileStanding) a.pc->MoveTo({3, 9, 0}, false);
        a.pc->SetWalkToHotspotTarget(hotspot, arrived);
        // This holds for the standing case too: setting the target does not run the callback on
        // the spot, the next step does.
        EXPECT_TRUE(a.pc->IsWalkingToHotspot()) << c.what;
        EXPECT_EQ(a.pc->WalkToHotspotTarget(), a.steps) << c.what;
        a.w.Step();
        if (c.then == Cancel) a.pc->CancelWalkToHotspot();
        if (c.then == HaltIt) a.pc->Halt();
        if (c.then == NewWalk) a.pc->MoveTo({2, 9, 0}, false);
        a.WalkToEnd();
        // Extra frames after the end give a repeated callback the chance to show up in the count.
        for (int i = 0; i < 3; ++i) a.w.Step();
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(seen, nullptr) << c.what << ": dropped before it runs";
        EXPECT_FALSE(a.pc->IsWalkingToHotspot()) << c.what;
        if (c.endX >= 0) EXPECT_FLOAT_EQ(a.pc->Position().x, c.endX) << c.what;
        else EXPECT_LT(a.pc->Position().x, 3) << c.what;
    }
}

TEST(PlayerCharacter, FootstepsLoopWhileItCoversGroundAndFollowTheWalkSound) {
    Ant a;
    a.pc->MoveTo({5, 9, 0}, false);  // 2 s of walking at speed 2
    a.w.Step();
    EXPECT_TRUE(a.Traced("sound antSteps on Sound"));
    EXPECT_TRUE(a.steps->loop);
    // Sixty frames are 1 s against a clip of 0.5 s, and the ant is only half way along its 2 s
    // walk, so a sound that still plays must be looping.
    for (int i = 0; i < 60; ++i) a.w.Step();  // past the clip's own length
    EXPECT_TRUE(a.steps->IsPlaying());

    a.pc->SetWalkSpeedScale(0);  // frozen on the path: silent
    a.w.Step();
    EXPECT_FALSE(a.steps->IsPlaying());
    a.pc->SetWalkSpeedScale(1);
    // The new clip is set while the character is silent. The next frame has to start this one and
    // not the clip it played before.
    a.pc->SetWalkSound(a.climbClip);  // a climb starts mid-walk
    a.w.Step();
    EXPECT_TRUE(a.steps->IsPlaying());
    EXPECT_EQ(a.steps->GetClip(), a.climbClip);

    a.WalkToEnd();
    // One more step after the arrival gives the footsteps a frame in which the ant stands still.
    a.w.Step();
    EXPECT_FALSE(a.steps->IsPlaying());
    EXPECT_TRUE(a.Traced("stop antClimb on Sound"));

    // A source the game switched off stays off, and nobody warns about it.
    a.steps->SetEnabled(false);
    // The log is counted before the walk, so a warning in any of the five frames below makes the
    // sizes differ.
    size_t logs = a.w.GetLog().Lines().size();
    a.pc->MoveTo({1, 9, 0}, false);
    for (int i = 0; i < 5; ++i) a.w.Step();
    EXPECT_FALSE(a.steps->IsPlaying());
    EXPECT_EQ(a.w.GetLog().Lines().size(), logs);
}

// The footstep source is kept from frame to frame: another sound object, or
// the source itself replaced, must be heard from the next frame on.
TEST(PlayerCharacter, FootstepsMoveToTheSourceThatNowCarriesThem) {
    Ant a;
    a.pc->MoveTo({9, 9, 0}, false);
    a.w.Step();
    ASSERT_TRUE(a.steps->IsPlaying());

    engine::Object& other = a.w.CreateObject("OtherSound", a.root);
    auto& moved = other.Attach<engine::AudioSource>();
    a.pc->soundObject = &other;
    // The test silences the old source itself, so the later check shows that walking does not
    // start it again.
    a.steps->Stop();
    a.w.Step();
    EXPECT_TRUE(moved.IsPlaying());
    EXPECT_FALSE(a.steps->IsPlaying());

    // The object stays the same and only its source is replaced, so comparing sound objects would
    // not be enough to notice. The new source must also be given the walk clip, since it starts
    // without one.
    a.w.Destroy(moved);
    auto& fresh = other.Attach<engine::AudioSource>();
    a.w.Step();
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_EQ(fresh.GetClip(), a.stepClip);
}

TEST(PlayerCharacter, ResetToDefaultPlayerBringsBackWhatTheSceneMade) {
    Ant a;
    // Everything the reset is expected to undo is first moved away from its starting value: gait,
    // names, scales, sound, facing with its lock, rotation, walk and hotspot.
    a.pc->MoveTo({9, 9, 0}, true);
    a.pc->SetWalkToHotspotTarget(a.steps, [] {});
    a.pc->SetIdleName("AntClimbingIdle");
    a.pc->SetWalkName("AntClimbing");
    a.pc->SetRunName("AntClimbing");
    a.pc->SetWalkSpeedScale(2);
    a.pc->SetRunSpeedScale(2.5f);
    a.pc->SetWalkSound(a.climbClip);
    a.pc->SetSpriteFacing(Facing::Right, true);
    a.root->transform.SetRotation({0, 0, 30});
    a.w.Step();
    // The ant has run for one frame by now. The reset ends the walk but must leave the ant at this
    // spot and not send it back to where it started.
    Vec3 at = a.pc->Position();

    a.pc->ResetToDefaultPlayer();
    EXPECT_FALSE(a.pc->IsMovingAlongPath());
    EXPECT_FALSE(a.pc->IsRunning());
    EXPECT_FALSE(a.pc->IsWalkingToHotspot());
    EXPECT_EQ(a.pc->IdleName(), "AntIdle");
    EXPECT_EQ(a.pc->WalkName(), "AntWalkC");
    EXPECT_EQ(a.pc->RunName(), "AntRun");
    EXPECT_EQ(a.pc->WalkSpeedScale(), 1);
    EXPECT_EQ(a.pc->RunSpeedScale(), 1);
    EXPECT_EQ(a.pc->WalkSound(), a.stepClip);
    EXPECT_EQ(a.pc->SpriteFacing(), Facing::Left);
    EXPECT_FALSE(a.pc->IsSpriteFacingLocked());
    EXPECT_EQ(a.sprite->transform.Scale().x, 2);
    EXPECT_EQ(a.root->transform.Rotation(), (Vec3{}));
    EXPECT_EQ(a.pc->Position(), at);
    EXPECT_EQ(a.pc->SoundSource(), a.steps);  // references stay
}

TEST(PlayerCharacter, ContentFieldsAndTheScenesAreaDecideWhereItWalks) {
    engine::World w;
    adventure::RegisterAdventure(w);
    // The content gives no runSpeedScale, so the run check further down also covers its default of
    // 1.
    w.AddSceneDef({"Room", 0, "Room.json", engine::Json::parse(R"({
        "name": "Room", "buildIndex": 0,
        "walkableArea": {"polygon": [[0, 0], [20, 0], [20, 10], [0, 10]]},
        "objects": [{"name": "Ant", "position": [2, 2], "components": [
            {"type": "PlayerCharacter", "walkSpeed": 5, "runSpeed": 10, "walkSpeedScale": 3,
             "idleName": "AntScared", "walkName": "AntScaredWalk", "runName": "AntScaredRun",
             "facing": "Right", "soundObject": "Ant/Steps"}],
            "children": [{"name": "Steps", "components": [{"type": "AudioSource"}]}]}]})")});
    w.LoadScene("Room");
    w.Step();
    PlayerCharacter* pc = PlayerCharacter::Of(w);
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->IdleName(), "AntScared");
    EXPECT_EQ(pc->WalkName(), "AntScaredWalk");
    EXPECT_EQ(pc->RunName(), "AntScaredRun");
    EXPECT_EQ(pc->SpriteFacing(), Facing::Right);
    // No walk has been requested yet: the speed comes from the gait, the base speeds and the
    // scales alone.
    EXPECT_EQ(pc->CurrentSpeed(), 15);  // walking: 5 at scale 3
    ASSERT_NE(pc->SoundSource(), nullptr);
    EXPECT_EQ(&pc->SoundSource()->GetObject(), w.FindObject("Steps"));

    // The target is beyond both the right and the top border, so x 30 becomes 20 and y 14 becomes
    // 10. Destination gives the corrected point without a step.
    pc->MoveTo({30, 14, 0}, false);  // outside: the nearest corner
    EXPECT_EQ(pc->Destination(), (Vec3{20, 10, 0}));
    pc->MoveTo({12, 5, 0}, true);
    EXPECT_EQ(pc->CurrentSpeed(), 10);  // run speed 10 at run scale 1
    pc->ResetToDefaultPlayer();  // the scene's own names, not the built-in ones
    EXPECT_EQ(pc->IdleName(), "AntScared");
    EXPECT_EQ(pc->WalkSpeedScale(), 3);
}

TEST(PlayerCharacter, ChangedNamesAndScalesAreTracedAndAMissingStateIsSaidOnce) {
    Ant a;
    // Lines traced while the fixture was built are skipped by starting from this count.
    const size_t before = a.w.GetTrace().Lines().size();
    a.pc->SetIdleName("AntScared");
    a.pc->SetIdleName("AntScared");
    a.pc->SetWalkName("");
    // AntRun and the run scale of 1 below are already the current values, so like the repeated
    // idle name they must add no trace line. Six calls leave three lines.
    a.pc->SetRunName("AntRun");
    a.pc->SetWalkSpeedScale(0.5f);
    a.pc->SetRunSpeedScale(1);
    std::vector<std::string> lines;
    for (size_t i = before; i < a.w.GetTrace().Lines().size(); ++i) lines.emplace_back(a.w.GetTrace().Lines()[i].text);
    EXPECT_EQ(lines, (std::vector<std::string>{"player idle name \"AntScared\"", "player walk name \"\"",
                                               "player walk scale 0.5"}));

    // Standing, the ant asks for "AntScared" every frame; the controller has none.
    for (int i = 0; i < 30; ++i) a.w.Step();
    int warnings = 0;
    // Each matching line adds one, so the sum counts the warnings: thirty frames of asking may
    // produce just one.
    for (auto& l : a.w.GetLog().Lines()) warnings += l.text.find("no animation state \"AntScared\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(a.anim->CurrentStateName(), "AntIdle");
}
