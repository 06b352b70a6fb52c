/*
 * Starts jumps through the ant's named handlers and checks what the ant gives up in the air, what
 * it gets back on landing, and where it walks afterwards. The jump count and the chosen hotspot
 * live in a record reached through the world, while the target position sits in the jump
 * component. A press stores a position and drops the old hotspot, a hotspot notification sets a
 * new one, and MoveToSavedPosition then walks to what was saved.
 */
#include <gtest/gtest.h>

#include "AntFixture.h"
#include "adventure/Cursor.h"
#include "adventure/Hotspot.h"
#include "engine/media/AudioSource.h"

using adventure::Facing;
using anttest::AntGame;
using engine::Vec2;
using engine::Vec3;

namespace {

adventure::Hotspot& Seed(AntGame& g) {
    adventure::Hotspot* h = g.Fw().FindHotspot("Seed");
    // Throwing ends the test at once when the scene has no such hotspot, so callers can use the
    // reference unchecked.
    if (!h) throw std::runtime_error("no seed");
    return *h;
}

// Frames from the jump's start to its end; -1 when it did not end in 5 s.
int JumpFrames(AntGame& g, size_t mark) {
    // Counting starts at the frame of this call, so it must follow the AntJump call with no step
    // between, and the mark must be older than the jump.
    const uint64_t start = g.Frame();
    for (int i = 0; i < 300; ++i) {
        auto ends = g.Traced(mark, "jump ends on Ant");
        if (!ends.empty()) return static_cast<int>(ends[0].frame - start);
        g.Step();
    }
    return -1;
}

}  // namespace

TEST(AntJumps, EveryEighthJumpSinceStartUpFallsWhateverTheScene) {
    AntGame g("4_LOCATION");
    // Two full rounds: falls are due at jumps 8 and 16, and the second shows that the count starts
    // over.
    for (int jump = 1; jump <= 16; ++jump) {
        SCOPED_TRACE("jump " + std::to_string(jump));
        // Half way through, the ant is made again by another visit of the location.
        if (jump == 5) {
            // Four jumps are done by now. A count kept in the ant would be lost here and put the
            // first fall at jump 12 instead of 8.
            g.ChangeScene("1_LOCATION");
            g.ChangeScene("4_LOCATION");
        }
        const bool falls = jump % 8 == 0;
        const size_t mark = g.Mark();
        const int clumsy = g.Clumsy();
        g.Call("AntJump", engine::HandlerArg::Int(0));
        // Looked up again for each jump, because the scene change replaces the ant together with
        // its components.
        const auto* clip = g.Jump().audioSource->GetClip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, falls ? "AntJumpFall_DL" : "AntJump_DL");
        EXPECT_EQ(g.Traced(mark, falls ? "trigger AntJumpFall_DL on Sprite" : "trigger AntJump_DL on Sprite").size(), 1u);
        EXPECT_EQ(g.Traced(mark, falls ? "jump begins on Ant: with a fall, 3.35 s" : "jump begins on Ant: plain, 1.85 s")
                      .size(),
                  1u);
        EXPECT_EQ(g.Clumsy(), clumsy + (falls ? 1 : 0));
        // 1.85 s and 3.35 s at 60 frames a second.
        EXPECT_EQ(JumpFrames(g, mark), falls ? 201 : 111);
        g.Step(10);
    }
    EXPECT_EQ(game::JumpRecord::Of(*g.world).jumpWithFallAfter, 8);
}

TEST(AntJumps, AJumpHoldsTheNamesEmptyAndGivesBackTheDefaultGait) {
    AntGame g("4_LOCATION");
    adventure::PlayerCharacter& ant = g.Ant();
    // Gives the ant a gait other than its default, so the checks after landing can tell the
    // default from whatever was set before the jump.
    g.Call("AntScaredWalk");
    ant.SetSpriteFacing(Facing::Right, true);
    // The argument becomes the walk speed scale for as long as the jump lasts: 3 here, 2 for the
    // jump that replaces it.
    g.Call("AntJump", engine::HandlerArg::Int(3));
    EXPECT_TRUE(g.Global(14));
    EXPECT_FALSE(g.Global(24));
    EXPECT_EQ(ant.WalkSpeedScale(), 3);
    EXPECT_EQ(ant.WalkName(), "");
    EXPECT_EQ(ant.RunName(), "");
    EXPECT_EQ(ant.IdleName(), "");
    // A new jump during a jump starts it and its time over.
    g.Run(1);
    // One second of the first jump has passed. If its time ran on, the end would come after 111 -
    // 60 = 51 frames; the full 111 and the single end line show that the new jump takes its place.
    const size_t mark = g.Mark();
    g.Call("AntJump", engine::HandlerArg::Int(2));
    EXPECT_EQ(ant.WalkSpeedScale(), 2);
    EXPECT_EQ(JumpFrames(g, mark), 111);
    EXPECT_EQ(g.Traced(mark, "jump ends").size(), 1u);
    EXPECT_FALSE(g.Global(14));
    EXPECT_TRUE(g.Global(24));
    EXPECT_EQ(ant.WalkSpeedScale(), 1);  // as the ant was made, not the scare's
    EXPECT_EQ(ant.WalkName(), "AntWalkC");
    EXPECT_EQ(ant.RunName(), "AntRun");
    EXPECT_EQ(ant.IdleName(), "AntIdle");
    EXPECT_EQ(ant.SpriteFacing(), Facing::Left);
    EXPECT_FALSE(ant.IsSpriteFacingLocked());
}

TEST(AntJumps, AJumpCutShortPutsTheAntBackOnTheGround) {
    const struct {
        const char* label;
        void (*cut)(AntGame&);
    } cases[] = {
        {"the ant is switched off", [](AntGame& g) { g.Obj("Ant").SetLive(false); }},
        {"the scene changes", [](AntGame& g) { g.ChangeScene("1_LOCATION"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AntGame g("4_LOCATION");
        adventure::PlayerCharacter& ant = g.Ant();
        g.Call("AntJump", engine::HandlerArg::Int(0));
        g.Run(0.5);
        const size_t mark = g.Mark();
        c.cut(g);
        EXPECT_FALSE(g.Global(14));
        EXPECT_TRUE(g.Global(24));
        EXPECT_EQ(g.Traced(mark, "jump cut short on Ant").size(), 1u);
        // After a scene change the reference held here is to the ant of the scene that was left,
        // so it is read only when the scene is still the same.
        if (g.world->ActiveSceneName() == "4_LOCATION") {
            EXPECT_EQ(ant.WalkName(), "AntWalkC");
            EXPECT_EQ(ant.IdleName(), "AntIdle");
        }
    }
}

TEST(AntJumps, WherePlayersPointIsKeptByTheInputMethodTheyUse) {
    enum class Do { Press, Touch, InteractionA };
    const struct {
        const char* label;
        adventure::InputMethod method;
        Do input;
        bool kept;
        Vec3 target;
    } cases[] = {
        {"mouse press", adventure::InputMethod::MouseAndKeyboard, Do::Press, true, {700, 150, 0}},
        {"touch", adventure::InputMethod::Touch, Do::Touch, true, {650, 450, 0}},
        {"controller button", adventure::InputMethod::KeyboardOrController, Do::InteractionA, true, {800, 120, 0}},
        {"mouse press with the controller", adventure::InputMethod::KeyboardOrController, Do::Press, false, {}},
        {"controller button with the mouse", adventure::InputMethod::MouseAndKeyboard, Do::InteractionA, false, {}},
    };
    // No case aims at this point, so an input that was ignored can be told from one that stored
    // its position.
    const Vec3 before{1, 2, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AntGame g("4_LOCATION");
        g.Fw().SetInputMethod(c.method);
        // Set beforehand because an input that is kept has two effects: it stores the point and
        // clears the hotspot chosen earlier. An ignored input leaves both as they were.
        game::JumpRecord::Of(*g.world).targetHotspot = &Seed(g);
        g.Jump().targetPosition = before;
        switch (c.input) {
            case Do::Press: g.Press({700, 150}); break;
            case Do::Touch: g.world->GetInput().QueueTouches({{650, 450}}); break;
            case Do::InteractionA:
                g.Fw().GetCursor().SetControllerPosition({800, 120});
                g.PressButton("InteractionA");
                break;
        }
        g.Step();
        EXPECT_EQ(game::JumpRecord::Of(*g.world).targetHotspot.Get() == nullptr, c.kept);
        EXPECT_EQ(g.Jump().targetPosition, c.kept ? c.target : before);
    }
}

TEST(AntJumps, TheHotspotChosenWithAPressOutlivesThePressItself) {
    AntGame g("4_LOCATION");
    g.Press({400, 300});
    // A press clears the saved hotspot, so within this one step the clearing has to come before
    // the new choice; the other way round the seed would be lost.
    g.Step();
    EXPECT_EQ(game::JumpRecord::Of(*g.world).targetHotspot.Get(), &Seed(g));
    EXPECT_EQ(g.Jump().targetPosition, Vec3(400, 300, 0));
    // A notification without a hotspot changes nothing.
    g.Fw().HotspotInteraction().Raise(nullptr, 0);
    EXPECT_EQ(game::JumpRecord::Of(*g.world).targetHotspot.Get(), &Seed(g));
}

TEST(AntJumps, MoveToSavedPositionIgnoresATargetBehindTheAnt) {
    const struct {
        Facing facing;  // Left is the art's own way, a positive scale
        float dx;
        bool follows;
    } cases[] = {
        {Facing::Left, -300, true}, {Facing::Left, 300, false}, {Facing::Left, 0, true},
        {Facing::Right, 300, true}, {Facing::Right, -300, false}, {Facing::Right, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.facing == Facing::Left ? "left " : "right ") + std::to_string(c.dx));
        AntGame g("4_LOCATION");
        adventure::PlayerCharacter& ant = g.Ant();
        ant.SetSpriteFacing(c.facing, true);
        // Facing left, a dx of -300 lies ahead and 300 behind; facing right it is the reverse. A
        // dx of 0 counts as ahead both ways, and the 150 in y still leaves a path to walk.
        const Vec3 target = ant.Position() + Vec3{c.dx, 150, 0};
        g.Jump().targetPosition = target;
        g.Call("MoveToSavedPosition");
        EXPECT_EQ(ant.IsMovingAlongPath(), c.follows);
        if (c.follows) {
            EXPECT_EQ(ant.Destination(), target);
        }
    }
}

TEST(AntJumps, TheAntWalksOnToTheChosenHotspotAndUsesItOnArrival) {
    enum class Meanwhile { Nothing, NoMarker, Jump, StopRoutine, Press };
    const struct {
        const char* label;
        Meanwhile meanwhile;
        bool used;
    } cases[] = {
        {"to its walk-to marker", Meanwhile::Nothing, true},
        {"without a marker, to the point pressed", Meanwhile::NoMarker, true},
        {"a new jump on the way", Meanwhile::Jump, false},
        {"asked to stop", Meanwhile::StopRoutine, false},
        {"a press on the way", Meanwhile::Press, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AntGame g("4_LOCATION");
        g.Ant().SetPosition({850, 300, 0});  // past the twig, whose jump would start another walk on
        adventure::Hotspot& seed = Seed(g);
        if (c.meanwhile == Meanwhile::NoMarker) seed.walkTo.Reset();
        game::JumpRecord::Of(*g.world).targetHotspot = &seed;
        g.Jump().targetPosition = {600, 420, 0};
        const size_t mark = g.Mark();
        g.Call("MoveToSavedPosition");
        // The marker goes before the pressed point: the ant heads for (480, 240) and takes (600,
        // 420) only when the marker is gone.
        EXPECT_EQ(g.Ant().Destination(), c.meanwhile == Meanwhile::NoMarker ? Vec3(600, 420, 0) : Vec3(480, 240, 0));
        // The ant must be under way but not there yet, since the cases below interrupt it during
        // the walk.
        g.Run(0.2);
        ASSERT_TRUE(g.Ant().IsMovingAlongPath());
        if (c.meanwhile == Meanwhile::Jump) g.Call("AntJump", engine::HandlerArg::Int(1));
        if (c.meanwhile == Meanwhile::StopRoutine) g.Call("StopHotspotCoroutine");
        if (c.meanwhile == Meanwhile::Press) g.Press({1700, 150});
        // Time enough to arrive, so a missing sequence means that the use was called off and not
        // that it is late.
        g.Run(4);
        EXPECT_EQ(g.Traced(mark, "sequence TakeSeed").size(), c.used ? 1u : 0u);
    }
}
