/*
 * Drives an audio source through a stepped world and checks what it plays, for how long, and what
 * it leaves in the trace. The fixture puts one source on a "PausePanel" object with a 0.5 s clip
 * already set, and the tests alternate calls on the source with world steps, because stepping is
 * what moves playback on. Durations are counted in steps of 1/60 s, so 0.5 s is 30 steps. A
 * separate test with its own world checks that the order of component hooks does not shift a
 * clip's end.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/media/AudioSource.h"

using namespace engine;
using namespace mediatest;

namespace {

class AudioSourceTest : public testing::Test {
protected:
    AudioSourceTest() {
        open = AddClip(w, "openSound", 0.5);
        click = AddClip(w, "clickSounds0", 0.1);
        src = &panel.Attach<AudioSource>();
        src->SetClip(open);
    }
    // Steps until the source stops playing; the number of steps it took.
    int StepsUntilSilent(int limit = 1000) {
        // The check follows the step, so a clip that falls silent during the first step gives 1,
        // not 0. The limit keeps a source that goes on playing from hanging the test.
        for (int i = 1; i <= limit; ++i) {
            w.Step();
            if (!src->IsPlaying()) return i;
        }
        // No expected count is negative, so running into the limit fails the caller's comparison.
        return -1;
    }

    // Has to stay above panel: members are initialised in declaration order, and panel is created
    // in this world.
    World w;
    Object& panel = w.CreateObject("PausePanel");
    AudioSource* src = nullptr;
    const AudioClip* open = nullptr;
    const AudioClip* click = nullptr;
};

TEST_F(AudioSourceTest, PlayingLastsTheClipLengthOnGameTime) {
    struct Case {
        const char* what;
        float pitch;
        double timeFactor;
        int steps;  // at 60 per second until it is silent
    };
    const Case cases[] = {
        {"0.5 s clip", 1, 1, 30},
        {"twice the pitch", 2, 1, 15},
        {"half the time scale", 1, 0.5, 60},
    };
    for (auto& c : cases) {
        // Steps are length / (pitch * time scale) * 60: 0.5 / 2 * 60 = 15 and 0.5 / 0.5 * 60 = 60.
        // Each row sets both factors, as they would otherwise carry over from the row before.
        src->pitch = c.pitch;
        w.SetTimeScale(c.timeFactor);
        src->Play();
        EXPECT_TRUE(src->IsPlaying()) << c.what;
        EXPECT_EQ(StepsUntilSilent(), c.steps) << c.what;
        EXPECT_EQ(src->GetTime(), 0) << c.what;
    }
}

TEST_F(AudioSourceTest, LoopingGoesOnAndWrapsItsTime) {
    src->loop = true;
    src->Play();
    Steps(w, 75);  // 1.25 s of a 0.5 s clip
    EXPECT_TRUE(src->IsPlaying());
    // Two whole passes take 1.0 s of the 1.25 s, which leaves the third at 0.25 s.
    EXPECT_NEAR(src->GetTime(), 0.25, 1e-9);
    src->loop = false;  // the pass under way is the last
    // The third pass has 0.25 s to go, which is 15 steps.
    EXPECT_EQ(StepsUntilSilent(), 15);
}

TEST_F(AudioSourceTest, StartsAndCutOffsAreTracedNaturalEndsAreNot) {
    src->Play();
    src->Play();  // a restart is a start
    src->Stop();
    src->Stop();  // nothing playing: nothing to trace
    src->Play();
    // Runs the clip to its natural end, so the expected trace goes from this start straight to the
    // one-shot with no stop line between.
    StepsUntilSilent();
    src->PlayOnce(click, 0.5f);
    EXPECT_EQ(src->GetClip(), open);  // a one-shot leaves the source's clip alone
    EXPECT_TRUE(src->IsPlaying());
    Steps(w, 6);
    EXPECT_FALSE(src->IsPlaying());
    src->Play();
    src->SetClip(click);  // a new clip cuts the old one off
    EXPECT_FALSE(src->IsPlaying());
    src->Play();
    panel.SetLive(false);
    EXPECT_EQ(TraceTexts(w), (std::vector<std::string>{
                                 "sound openSound on PausePanel", "sound openSound on PausePanel",
                                 "stop openSound on PausePanel", "sound openSound on PausePanel",
                                 "sound clickSounds0 on PausePanel", "sound openSound on PausePanel",
                                 "stop openSound on PausePanel", "sound clickSounds0 on PausePanel",
                                 "stop clickSounds0 on PausePanel"}));
}

TEST_F(AudioSourceTest, PauseHoldsThePositionOneShotsIncluded) {
    src->Play();
    src->PlayOnce(click);
    Steps(w, 3);
    src->Pause();
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_TRUE(src->IsPaused());
    Steps(w, 100);
    // The 100 steps while paused add nothing: the position is still that of the 3 steps before.
    EXPECT_NEAR(src->GetTime(), 3 / 60.0, 1e-9);
    src->Resume();
    EXPECT_TRUE(src->IsPlaying());
    // 30 steps less the 3 already played. The 0.1 s one-shot has only 3 left, so the source's own
    // clip decides.
    EXPECT_EQ(StepsUntilSilent(), 27);
    // A paused clip that is stopped was still cut off.
    src->Play();
    src->Pause();
    src->Stop();
    // One line only: the clip that ran out above left no stop, and neither did the pause.
    EXPECT_EQ(TraceTexts(w, "stop"), std::vector<std::string>{"stop openSound on PausePanel"});
}

TEST_F(AudioSourceTest, NothingToPlayOrNowhereToPlayIt) {
    src->SetClip(nullptr);
    src->Play();
    src->PlayOnce(nullptr);
    w.Step();
    EXPECT_FALSE(src->IsPlaying());
    src->SetClip(open);
    src->SetEnabled(false);
    src->Play();
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_TRUE(Logged(w, "AudioSource on PausePanel is disabled: cannot play openSound"));
    EXPECT_TRUE(TraceTexts(w, "sound").empty());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysAtEveryEnable) {
    src->playWhenEnabled = true;
    panel.SetLive(false);
    panel.SetLive(true);
    EXPECT_TRUE(src->IsPlaying());
    src->SetEnabled(false);
    EXPECT_FALSE(src->IsPlaying());
    src->SetEnabled(true);
    // Two starts, one per enable. Setting the flag on a source that was already enabled started
    // nothing by itself.
    EXPECT_EQ(TraceTexts(w, "sound").size(), 2u);
}

TEST_F(AudioSourceTest, TheWorldKnowsEveryLiveSource) {
    Object& hidden = w.CreateObject("Music");
    auto& music = hidden.Attach<AudioSource>();
    hidden.SetLive(false);
    // A source on an object that is not live is still listed, and the order is that of creation.
    EXPECT_EQ(AudioSource::All(w), (std::vector<AudioSource*>{src, &music}));
    w.Destroy(panel);
    EXPECT_EQ(AudioSource::All(w), std::vector<AudioSource*>{&music});
    World other;
    EXPECT_TRUE(AudioSource::All(other).empty());
}

}  // namespace

namespace {

// Starts its source's clip in its first frame hook, before or after the
// source's own hook depending on the order it registered with.
struct EarlyStarter : Component {
    AudioSource* src = nullptr;
    void OnFrame() override {
        // The first step runs as frame 1, so the clip starts inside a step, not between two as in
        // the tests above.
        if (GetWorld().Frame() == 1) src->Play();
    }
    static void Describe(TypeBuilder<EarlyStarter>& d) { d.Order(-10); }
};
struct LateStarter : EarlyStarter {
    static void Describe(TypeBuilder<LateStarter>& d) { d.Order(10); }
};

TEST(AudioSourceOrder, AClipStartedInAFrameEndsOnTheSameFrameWhoeverStartedIt) {
    World w;
    w.Types().Register<EarlyStarter>("EarlyStarter");
    w.Types().Register<LateStarter>("LateStarter");
    const AudioClip* clip = AddClip(w, "tick", 0.25);
    Object& a = w.CreateObject("A");
    Object& b = w.CreateObject("B");
    auto& sa = a.Attach<AudioSource>();
    auto& sb = b.Attach<AudioSource>();
    sa.SetClip(clip);
    sb.SetClip(clip);
    a.Attach<EarlyStarter>().src = &sa;
    b.Attach<LateStarter>().src = &sb;
    // Frame 1 itself must not count as playing time, even when the starter runs before the
    // source's hook. After 15 steps the clip is 14/60 s in; the 16th completes 15/60 = 0.25 s.
    Steps(w, 15);  // started in frame 1: 0.25 s later is frame 16
    EXPECT_TRUE(sa.IsPlaying());
    EXPECT_TRUE(sb.IsPlaying());
    w.Step();
    EXPECT_FALSE(sa.IsPlaying());
    EXPECT_FALSE(sb.IsPlaying());
}

}  // namespace
