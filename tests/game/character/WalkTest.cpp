/*
 * Checks the ant's gait names, its falls while moving, and its halt when the menu pauses the game.
 * Hooks called by name choose the walk, run and idle names, and the walking component keeps its
 * own record of them, which a fall leaves untouched and the ant gets back afterwards. A movement
 * is checked for a fall once, after 2 s of walking or 0.8 s of running, and a trace line gives the
 * outcome. The check can include a random roll, so tests seed the generator before the movement.
 */
#include <gtest/gtest.h>

#include "AntFixture.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "game/shell/CustomEventManager.h"

using adventure::Facing;
using anttest::AntGame;
using engine::Vec3;

namespace {

// Holds the three names together, so one comparison covers them and a failure shows them side by
// side.
struct Names {
    std::string walk, run, idle;
    bool operator==(const Names&) const = default;
};
Names NamesOf(adventure::PlayerCharacter& p) { return {p.WalkName(), p.RunName(), p.IdleName()}; }

// Has to stay in the namespace of Names, since the test library finds it by argument-dependent
// lookup. The quotes make an empty name visible.
std::ostream& operator<<(std::ostream& o, const Names& n) {
    return o << "walk \"" << n.walk << "\" run \"" << n.run << "\" idle \"" << n.idle << "\"";
}

// The reason the one fall check of a movement gave, after the movement's wait.
std::string CheckOf(AntGame& g, size_t mark) {
    // Any number of lines but one gives a text such as "0 checks", which matches no expected
    // reason and puts the count into the failure message.
    auto lines = g.Traced(mark, "fall check on Ant: ");
    return lines.size() == 1 ? std::string(lines[0].text.substr(std::string("fall check on Ant: ").size()))
                             : std::to_string(lines.size()) + " checks";
}

}  // namespace

TEST(AntGaits, EachHookGivesTheNamesOfItsRowAndTurnsTheAntLeftUnlocked) {
    const struct {
        std::vector<const char*> hooks;
        Names want;
    } cases[] = {
        {{"AntScaredWalk"}, {"AntScaredWalk", "AntScaredRun", "AntScared"}},
        {{"AntWalkLookUp"}, {"AntWalkLookUp", "AntRun", "AntIdle"}},
        {{"AntWalkLookAhead"}, {"AntWalkLookAhead", "AntRun", "AntIdle"}},
        {{"AntWalkLookDown"}, {"AntWalkLookDown", "AntRun", "AntIdle"}},
        {{"AntRunScared"}, {"AntRunScared", "AntRunScared", "AntIdle"}},
        // Running scared leaves the walk gait chosen before for StartAntWalk.
        {{"AntScaredWalk", "AntRunScared", "StartAntWalk"}, {"AntScaredWalk", "AntRunScared", "AntScared"}},
        {{"AntWalkLookUp", "AntRunScared", "StartAntWalk"}, {"AntWalkLookUp", "AntRunScared", "AntIdle"}},
        // Nothing chosen yet: StartAntWalk applies the unset names.
        {{"StartAntWalk"}, {"", "", ""}},
        {{"AntScaredWalk", "StopAntWalk"}, {"AntWalkC", "AntRun", "AntIdle"}},
        {{"AntRunScared", "StopAntRun"}, {"AntWalkC", "AntRun", "AntIdle"}},
    };
    for (const auto& c : cases) {
        std::string label;
        for (auto* h : c.hooks) label += std::string(h) + " ";
        SCOPED_TRACE(label);
        AntGame g("1_LOCATION");
        for (auto* h : c.hooks) {
            // Turned the other way and locked before each hook, so that a row of several hooks
            // tests the turn and the unlocking for each of them.
            g.Ant().SetSpriteFacing(Facing::Right, true);
            g.Call(h);
            EXPECT_EQ(g.Ant().SpriteFacing(), Facing::Left);
            EXPECT_FALSE(g.Ant().IsSpriteFacingLocked());
        }
        // Only the names left by the last hook are compared. After AntWalkLookUp, AntRunScared and
        // StartAntWalk the walk name is AntWalkLookUp again, but the run name stays AntRunScared.
        EXPECT_EQ(NamesOf(g.Ant()), c.want);
    }
}

TEST(AntFalls, OneCheckPerMovementAfterTwoSecondsWalkingOrNoughtPointEightRunning) {
    const struct {
        const char* label;
        bool run;
        Vec3 to;
        double redirectAfter;  // seconds; a new goal for the same movement, 0 for none
        int checks;
        int framesToCheck;  // after the first frame of the movement
    } cases[] = {
        {"a long walk", false, {1750, 150, 0}, 0, 1, 120},
        {"a long run", true, {1750, 450, 0}, 0, 1, 48},
        {"a walk over before its wait", false, {900, 200, 0}, 0, 0, 0},
        {"a run over before its wait", true, {700, 200, 0}, 0, 0, 0},
        {"a walk whose goal changes halfway", false, {1750, 150, 0}, 1.0, 1, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AntGame g("1_LOCATION");
        // With this seed the roll misses, so the ant goes on to its goal and a second check would
        // have the chance to show up.
        g.world->Rng().Seed(anttest::StandingSeed);
        const size_t mark = g.Mark();
        g.Ant().MoveTo(c.to, c.run);
        g.Step();
        // The wait is measured from here: 2 s of walking are 120 frames, 0.8 s of running are 48.
        const uint64_t first = g.Frame();
        if (c.redirectAfter > 0) {
            g.Run(c.redirectAfter);
            // Given 60 frames into the wait. The check is still expected at 120 and not at 180, so
            // a new goal does not start the wait over.
            g.Ant().MoveTo({150, 450, 0}, false);
        }
        for (int i = 0; i < 1200 && g.Ant().IsMovingAlongPath(); ++i) g.Step();
        // Stops here if the loop ran out of its 1200 frames, because a count taken in mid-walk
        // would prove nothing about the whole movement.
        ASSERT_FALSE(g.Ant().IsMovingAlongPath());
        auto checks = g.Traced(mark, "fall check on Ant");
        ASSERT_EQ(static_cast<int>(checks.size()), c.checks);
        if (c.checks) {
            EXPECT_EQ(checks[0].frame, first + static_cast<uint64_t>(c.framesToCheck));
        }
    }
}

TEST(AntFalls, TheTestsComeInTheirOrderAndTheRollOnlyAfterTheFirstFour) {
    const struct {
        const char* label;
        void (*setUp)(AntGame&);
        uint64_t seed;
        std::string reason;
        // Tells whether the check drew from the generator. The two globals end it before the roll;
        // the reasons listed after them come with the draw already made.
        bool rollSpent;
    } cases[] = {
        {"on the ground, falls allowed", [](AntGame&) {}, anttest::FallingSeed, "falls", true},
        {"in the air", [](AntGame& g) { g.Fw().SetGlobal(24, false); }, anttest::FallingSeed, "no, global 24 false", false},
        {"in the air and banned",
         [](AntGame& g) {
             // With both globals against a fall the reason names 24, which shows that 24 is tested
             // before 23.
             g.Fw().SetGlobal(24, false);
             g.Fw().SetGlobal(23, true);
         },
         anttest::FallingSeed, "no, global 24 false", false},
        {"banned", [](AntGame& g) { g.Fw().SetGlobal(23, true); }, anttest::FallingSeed, "no, global 23 true", false},
        {"unlucky", [](AntGame&) {}, anttest::StandingSeed, "no, the roll missed", true},
        {"climbing", [](AntGame& g) { g.Ant().SetWalkName("AntClimbing"); }, anttest::FallingSeed, "no, climbing", true},
        {"a one-shot animation owns it", [](AntGame& g) { g.Ant().SetWalkName(""); }, anttest::FallingSeed,
         "no, walk name empty", true},
        {"held in place", [](AntGame& g) { g.Ant().SetWalkSpeedScale(0); }, anttest::FallingSeed, "no, walk scale 0",
         true},
        {"no running", [](AntGame& g) { g.Ant().SetRunSpeedScale(0); }, anttest::FallingSeed, "no, run scale 0", true},
        {"straight up",
         [](AntGame& g) {
             g.Ant().SetPosition({300, 110, 0});
             // Slowed to a tenth so that the 380 units of the way up are not finished before the
             // check.
             g.Ant().SetWalkSpeedScale(0.1f);
         },
         anttest::FallingSeed, "no, moving straight up or down", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AntGame g("1_LOCATION");
        c.setUp(g);
        const Vec3 from = g.Ant().Position();
        // Straight up from a start below, else far along the band.
        const Vec3 to = from.x == 300 && from.y == 110 ? Vec3{300, 490, 0} : Vec3{1750, 150, 0};
        g.world->Rng().Seed(c.seed);
        const size_t mark = g.Mark();
        g.Ant().MoveTo(to, false);
        g.Run(2.05);
        EXPECT_EQ(CheckOf(g, mark), c.reason);
        // The seed's first draw is still there unless the check rolled.
        engine::Random fresh(c.seed);
        // Both generators start from the same seed. Without a roll the world's next bits equal the
        // first bits of the fresh one; after a roll the world is further along and they differ.
        EXPECT_EQ(g.world->Rng().Bits() != fresh.Bits(), c.rollSpent);
    }
}

TEST(AntFalls, AFallFreezesTheAntForTwoAndAHalfSecondsAndGivesEverythingBack) {
    AntGame g("1_LOCATION");
    adventure::PlayerCharacter& ant = g.Ant();
    g.Call("AntWalkLookUp");
    engine::AudioSource* steps = ant.SoundSource();
    ASSERT_NE(steps, nullptr);
    g.world->Rng().Seed(anttest::FallingSeed);
    const size_t mark = g.Mark();
    ant.MoveTo({1750, 450, 0}, true);
    // The check is due after 0.8 s of running, so the fall has only just begun here.
    g.Run(0.85);
    ASSERT_TRUE(g.Walk().IsFalling());

    const Vec3 at = ant.Position();
    EXPECT_EQ(NamesOf(ant), (Names{"", "", "AntIdle"}));
    // Zero scales hold the ant in place while its path is kept, which is why it moves on after the
    // fall without another MoveTo.
    EXPECT_EQ(ant.WalkSpeedScale(), 0);
    EXPECT_EQ(ant.RunSpeedScale(), 0);
    EXPECT_FALSE(ant.IsRunning());
    EXPECT_FALSE(steps->Enabled());
    EXPECT_TRUE(g.Global(22));
    EXPECT_EQ(g.Traced(mark, "sequence waitUntilFinishInteraction").size(), 1u);
    EXPECT_EQ(g.Traced(mark, "trigger AntWalkFall on Sprite").size(), 1u);
    EXPECT_EQ(g.Traced(mark, "sound antFall on antFallAS").size(), 1u);
    // Its own gait stays what the hooks made it.
    EXPECT_EQ(g.Walk().walkTriggerName, "AntWalkLookUp");
    EXPECT_EQ(g.Walk().runTriggerName, "AntRun");
    EXPECT_EQ(g.Walk().idleName, "AntIdle");
    g.Step();
    EXPECT_EQ(ant.GetAnimationPlayer()->CurrentStateName(), "AntWalkFall");

    // Brings the fall to about 2.45 s, just short of its 2.5 s; the 0.1 s further down carries it
    // past the end.
    g.Run(2.4);
    EXPECT_EQ(ant.Position(), at);
    EXPECT_TRUE(g.Walk().IsFalling());
    // The clumsy count goes up when a fall is over, not when it begins.
    EXPECT_EQ(g.Clumsy(), 0);
    g.Run(0.1);
    EXPECT_FALSE(g.Walk().IsFalling());
    EXPECT_EQ(NamesOf(ant), (Names{"AntWalkLookUp", "AntRun", "AntIdle"}));
    EXPECT_EQ(ant.WalkSpeedScale(), 1);
    EXPECT_EQ(ant.RunSpeedScale(), 1);
    EXPECT_TRUE(ant.IsRunning());
    EXPECT_TRUE(steps->Enabled());
    EXPECT_FALSE(g.Global(22));
    EXPECT_EQ(g.Clumsy(), 1);
    EXPECT_EQ(g.Traced(mark, "fall ends on Ant").size(), 1u);
    g.Step(2);
    EXPECT_NE(ant.Position(), at);
}

TEST(AntFalls, AFallCutShortGivesBackWhatItTookAllTheSame) {
    const struct {
        const char* label;
        void (*cut)(AntGame&);
        bool antStays;  // the same ant is still there afterwards
    } cases[] = {
        {"the path ends", [](AntGame& g) { g.Ant().Halt(); }, true},
        {"the ant is switched off", [](AntGame& g) { g.Obj("Ant").SetLive(false); }, true},
        {"its component is switched off", [](AntGame& g) { g.Walk().SetEnabled(false); }, true},
        {"the scene changes", [](AntGame& g) { g.ChangeScene("2_LOCATION"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AntGame g("1_LOCATION");
        adventure::PlayerCharacter& ant = g.Ant();
        game::PlayerMoveAnimation& walk = g.Walk();
        engine::AudioSource* steps = ant.SoundSource();
        g.world->Rng().Seed(anttest::FallingSeed);
        ant.MoveTo({1750, 150, 0}, false);
        g.Run(2.1);
        ASSERT_TRUE(g.Global(22));
        const size_t mark = g.Mark();
        c.cut(g);
        g.Step();
        EXPECT_FALSE(g.Global(22));
        // A fall that is cut short counts as much as one that runs its full time.
        EXPECT_EQ(g.Clumsy(), 1);
        EXPECT_EQ(g.Traced(mark, "fall cut short on Ant").size(), 1u);
        // After a scene change ant, steps and walk refer to parts of the scene that was left, so
        // nothing below may use them.
        if (!c.antStays) continue;
        EXPECT_EQ(NamesOf(ant), (Names{"AntWalkC", "AntRun", "AntIdle"}));
        EXPECT_EQ(ant.WalkSpeedScale(), 1);
        EXPECT_EQ(ant.RunSpeedScale(), 1);
        EXPECT_TRUE(steps->Enabled());
        EXPECT_FALSE(walk.IsFalling());
    }
}

TEST(AntWalk, TheMenuPanelsPauseHaltsTheAntAndKeepsOnlyAScaredIdle) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"AntScared", "AntScared"}, {"AntIdle", "AntIdle"}, {"", "AntIdle"}, {"AntClimbingIdle", "AntIdle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        AntGame g("1_LOCATION");
        adventure::PlayerCharacter& ant = g.Ant();
        ant.MoveTo({1750, 150, 0}, false);
        // Gives the pause a hotspot target to drop besides the path; both are checked below.
        ant.SetWalkToHotspotTarget({}, [] {});
        ant.SetIdleName(c.before);
        g.Step(5);
        // The effects are read without another step, so they must be complete when Raise returns.
        game::CustomEventManager::OnPause(*g.world).Raise();
        EXPECT_FALSE(ant.IsMovingAlongPath());
        EXPECT_FALSE(ant.IsWalkingToHotspot());
        // AntScared is kept, whereas an empty name and AntClimbingIdle both give way to AntIdle.
        EXPECT_EQ(ant.IdleName(), c.after);
    }
}
