/*
 * Steps a scene frame by frame and checks when an idling ant starts a fidget, which one it takes,
 * and what ends it early. The helpers carry a test from fidget to fidget: one stops on the frame
 * where a fidget begins, the other runs until it has ended. Both take a mark first, so only trace
 * lines written after it count. The name of the sprite frame shown decides the way the ant faces,
 * and that picks the list a fidget is drawn from.
 */
#include <gtest/gtest.h>

#include <set>

#include "AntFixture.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"

using anttest::AntGame;
using game::IdleTypes;

namespace {

// Steps until a fidget begins (at most `limit` seconds); its trigger name, or "".
std::string NextFidget(AntGame& g, double limit = 20) {
    const size_t mark = g.Mark();
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
        g.Step();
        auto begun = g.Traced(mark, "fidget ");
        // The name sits between "fidget ", 7 characters long, and " begins": in "fidget FidgetA
        // begins on Sprite" the latter starts at 14, so 14 - 7 = 7 characters are taken.
        for (auto& l : begun)
            if (l.text.find(" begins on ") != std::string::npos)
                return std::string(l.text.substr(7, l.text.find(" begins") - 7));
    }
    return "";
}

void StepUntilFidgetEnds(AntGame& g) {
    const size_t mark = g.Mark();
    for (int i = 0; i < 600 && g.Traced(mark, " ends on ").empty(); ++i) g.Step();
}

}  // namespace

TEST(AntFidgets, TheFirstComesOnTheFirstFrameWithMoreThanTheWaitCounted) {
    // At 60 frames a second a wait of 0.5 s puts the fidget 30 frames after the first one, and 5 s
    // puts it 300 after.
    for (float wait : {5.f, 2.f, 0.5f}) {
        SCOPED_TRACE(wait);
        AntGame g("1_LOCATION");  // the scene's first frame is counted
        const uint64_t first = g.Frame();
        g.Wait().waitTime = wait;
        const size_t mark = g.Mark();
        NextFidget(g);
        auto begun = g.Traced(mark, " begins on Sprite");
        ASSERT_EQ(begun.size(), 1u);
        // More than the wait: the frame after the one that reaches it exactly.
        EXPECT_EQ(begun[0].frame, first + static_cast<uint64_t>(wait * 60));
    }
}

TEST(AntFidgets, OtherFramesPauseTheCountWithoutResettingIt) {
    AntGame g("1_LOCATION");
    const size_t mark = g.Mark();
    g.Run(3);
    // Scared, the ant shows frames that are not standing-idle ones.
    g.Ant().SetIdleName("AntScared");
    g.Run(1);
    g.Ant().SetIdleName("AntIdle");
    // 3 + 1.95 = 4.95 s, just short of the 5 s wait. Had the scared second counted, 5.95 s would
    // have started a fidget by now; had it reset the count, the 0.1 s below would not be enough.
    g.Run(1.95);
    EXPECT_TRUE(g.Traced(mark, "fidget").empty());
    g.Run(0.1);
    EXPECT_EQ(g.Traced(mark, " begins on Sprite").size(), 1u);
}

TEST(AntFidgets, EachFidgetOfAWayPlaysOncePerCycle) {
    AntGame g("1_LOCATION");
    const std::vector<std::string>& editor = g.Wait().triggersNamesIdleDL;
    const std::set<std::string> all(editor.begin(), editor.end());
    ASSERT_EQ(all.size(), 3u);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        // Empty again for each cycle, so the same fidget may end one cycle and open the next.
        std::set<std::string> seen;
        for (int i = 0; i < 3; ++i) {
            const std::string f = NextFidget(g);
            EXPECT_TRUE(all.count(f)) << f;
            EXPECT_TRUE(seen.insert(f).second) << f << " twice in one cycle";
            StepUntilFidgetEnds(g);
            EXPECT_EQ(g.Ant().IdleName(), "AntIdle");
        }
        // The cycle ended with its last fidget: the list is whole again, in
        // the editor's order (the random pick indexes it, so a replay needs it).
        EXPECT_EQ(g.Wait().AvailableTriggers(IdleTypes::IdleDL).size(), 3u);
        EXPECT_EQ(g.Wait().AvailableTriggers(IdleTypes::IdleDL), editor);
    }
}

TEST(AntFidgets, APressOrACutsceneCutsAFidgetShortAtEveryStep) {
    const struct {
        const char* label;
        double after;  // seconds after the fidget began
    } steps[] = {
        {"before its trigger", 0.05},
        {"while it settles", 0.3},
        {"while it waits for Empty", 1.0},
    };
    for (bool cutscene : {false, true})
        for (const auto& s : steps) {
            SCOPED_TRACE(std::string(cutscene ? "cutscene " : "press ") + s.label);
            AntGame g("1_LOCATION");
            // The first fidget of this seed has a sound.
            g.world->Rng().Seed(2);
            const std::string f = NextFidget(g);
            ASSERT_FALSE(f.empty());
            g.Run(s.after);
            engine::AudioSource* sound = g.Wait().audioSource.Get();
            ASSERT_TRUE(sound->IsPlaying());
            const size_t mark = g.Mark();
            if (cutscene)
                g.Fw().SetGameState(adventure::GameState::Cutscene);
            else
                g.Press({300, 200});
            g.Step();
            EXPECT_EQ(g.Traced(mark, "fidget " + f + " cancelled on Sprite").size(), 1u);
            EXPECT_EQ(g.Ant().IdleName(), "AntIdle");
            EXPECT_FALSE(sound->IsPlaying());
            EXPECT_FALSE(g.Wait().IsFidgeting());
            EXPECT_EQ(g.Wait().timeFromLastAction, 0);
            // Cut short, it stays in the cycle.
            EXPECT_EQ(g.Wait().AvailableTriggers(IdleTypes::IdleDL).size(), 3u);
            if (cutscene) {
                // Twice the usual wait, so a count that kept running in the cutscene would show up
                // as a new fidget.
                g.Run(10);
                EXPECT_TRUE(g.Traced(mark, " begins on ").empty());
            }
        }
}

TEST(AntFidgets, APressBeforeTheTriggerGivesBackTheIdleNameTheLastFidgetSaved) {
    AntGame g("1_LOCATION");
    NextFidget(g);
    StepUntilFidgetEnds(g);
    g.Step(2);
    // A name with no state of its own: the ant keeps showing its idle frames.
    g.Ant().SetIdleName("AntIdleAtEase");
    ASSERT_FALSE(NextFidget(g).empty());
    // This comes before the trigger, when the second fidget has not yet saved AntIdleAtEase, so
    // the name given back is the AntIdle saved by the first.
    g.Press({300, 200});
    g.Step();
    EXPECT_EQ(g.Ant().IdleName(), "AntIdle");
}

TEST(AntFidgets, TheFrameShownTellsTheWayTheAntFaces) {
    const struct {
        const char* frame;
        IdleTypes type;
    } cases[] = {
        {"AntIdle_D_0", IdleTypes::IdleD},       {"AntIdle_DL_3", IdleTypes::IdleDL},
        {"AntIdle_U_1", IdleTypes::IdleU},       {"AntIdle_UL_0", IdleTypes::IdleUL},
        {"AntIdle_0", IdleTypes::IdleUL},        {"AntIdle_U_Idle_D_", IdleTypes::IdleD},
        {"AntIdle_Idle_DL_Idle_U_", IdleTypes::IdleDL},
    };
    AntGame g("1_LOCATION");
    engine::SpriteRenderer* r = g.Wait().antSprite.Get();
    // The odd names settle which mark wins: AntIdle_U_Idle_D_ has _U_ first, yet gives IdleD. A
    // name with no mark, AntIdle_0, gives IdleUL.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        engine::Sprite s;
        s.name = c.frame;
        r->sprite = &s;
        EXPECT_EQ(g.Wait().GetCurrentIdleType(), c.type);
        // The sprite dies with this turn of the loop, so the renderer must let go of it first.
        r->sprite = nullptr;
    }
}

TEST(AntFidgets, AWayWithoutFidgetsNeverFidgetsAndCountsAgain) {
    AntGame g("1_LOCATION");
    game::PlayerWaitAnimation& wait = g.Wait();
    wait.triggersNamesIdleDL.clear();
    // The lists drawn from are separate from the editor's names and must be rebuilt after those
    // change.
    wait.InitAvailableTriggers(IdleTypes::All);
    EXPECT_EQ(wait.AvailableTriggers(IdleTypes::IdleD).size(), 3u);
    const size_t mark = g.Mark();
    g.Run(5.1);
    EXPECT_EQ(g.Traced(mark, "fidget none on Sprite (IdleDL)").size(), 1u);
    EXPECT_FALSE(wait.IsFidgeting());
    // 5.1 s less the 5 s wait leaves about 0.1 s: finding no fidget restarts the count, so the
    // next try comes a full wait later.
    EXPECT_LT(wait.timeFromLastAction, 0.2);
    EXPECT_EQ(g.Ant().IdleName(), "AntIdle");
    g.Run(5.1);
    EXPECT_EQ(g.Traced(mark, "fidget none on Sprite (IdleDL)").size(), 2u);
}
