/*
 * Steps a world with one video player and checks its way from unprepared through prepared and
 * playing to paused, stopped or ended. The fixture builds a 2 s clip at 25 frames per second by
 * hand and records the player's two callbacks as text with the frame number, so that tests can
 * compare both their order and their timing. Starts and stops are checked through the trace as
 * well. With 60 steps per second the whole clip takes 120 steps.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/media/VideoPlayer.h"

using namespace engine;
using namespace mediatest;

namespace {

class VideoPlayerTest : public testing::Test {
protected:
    VideoPlayerTest() {
        auto v = std::make_unique<VideoClip>();
        v->name = "Intro";
        v->width = 1920;
        v->height = 1080;
        v->duration = 2;
        v->frameRate = 25;
        v->hasAudio = true;
        // Nothing here derives the picture and the sound from the clip, so their names, size and
        // length are set to match it.
        v->picture.name = "Intro";
        v->picture.width = 1920;
        v->picture.height = 1080;
        v->sound.name = "Intro";
        v->sound.length = 2;
        intro = &w.Assets().Add(std::move(v));
        player = &screen.Attach<VideoPlayer>();
        player->SetClip(intro);
        // The frame number is taken when the callback runs, so an event that comes a frame early
        // or late changes the text.
        player->prepareCompleted.Add([this](VideoPlayer&) { events.push_back("prepared@" + std::to_string(w.Frame())); });
        player->loopPointReached.Add([this](VideoPlayer&) { events.push_back("end@" + std::to_string(w.Frame())); });
    }

    World w;
    Object& screen = w.CreateObject("IntroScreen");
    VideoPlayer* player = nullptr;
    const VideoClip* intro = nullptr;
    std::vector<std::string> events;
};

TEST_F(VideoPlayerTest, PreparingTakesTheSetNumberOfFrames) {
    for (int frames : {0, 1, 3}) {
        // Drops the preparation of the round before; otherwise IsPrepared would be true at once
        // and the wait would count 0.
        player->Stop();
        events.clear();
        player->prepareFrames = frames;
        const uint64_t asked = w.Frame();
        player->Prepare();
        int waited = 0;
        // With 0 frames the player is ready when Prepare returns and the body is skipped. The
        // bound of 10 ends the loop if preparation does not finish.
        while (!player->IsPrepared() && waited < 10) {
            EXPECT_TRUE(player->IsPreparing());
            EXPECT_EQ(player->GetTexture(), nullptr);
            EXPECT_EQ(player->GetFrame(), -1);
            w.Step();
            ++waited;
        }
        EXPECT_EQ(waited, frames);
        // The world keeps running between rounds: the last one asks in frame 1 and is ready in
        // frame 1 + 3 = 4.
        EXPECT_EQ(events, std::vector<std::string>{"prepared@" + std::to_string(asked + frames)});
        ASSERT_NE(player->GetTexture(), nullptr);
        EXPECT_EQ(player->GetTexture()->width, 1920);
        EXPECT_EQ(player->GetTexture()->height, 1080);
        EXPECT_FALSE(player->IsPlaying());  // prepared only
    }
}

TEST_F(VideoPlayerTest, PlayPreparesThenPlaysForTheClipsDuration) {
    player->Play();
    // prepareFrames is left at its default, which this test shows to be 3: not ready after two
    // steps, playing after the third.
    Steps(w, 2);
    EXPECT_FALSE(player->IsPlaying());
    w.Step();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(TraceTexts(w, "video"), std::vector<std::string>{"video Intro started on IntroScreen"});
    Steps(w, 60);
    EXPECT_EQ(player->GetFrame(), 25);  // 1 s in at 25 frames per second
    EXPECT_EQ(player->FrameCount(), 50);
    Steps(w, 59);
    EXPECT_TRUE(player->IsPlaying());
    w.Step();
    EXPECT_FALSE(player->IsPlaying());
    // Playing starts in frame 3 and lasts 120 steps, so the end falls in frame 123.
    EXPECT_EQ(events, (std::vector<std::string>{"prepared@3", "end@123"}));
    EXPECT_EQ(TraceTexts(w, "video").back(), "video Intro stopped on IntroScreen");
    EXPECT_TRUE(player->IsPrepared());  // ready to play again at once
    // Frames count from 0, so at the end the player stays on the last of 50 and does not report
    // 50.
    EXPECT_EQ(player->GetFrame(), 49);
}

TEST_F(VideoPlayerTest, LoopingReportsEachLoopPoint) {
    player->looping = true;
    player->prepareFrames = 0;
    player->Play();
    Steps(w, 300);  // 5 s of a 2 s clip
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(events, (std::vector<std::string>{"prepared@0", "end@120", "end@240"}));
    // 5 s less two passes of 2 s leaves 1 s. Looping past the end is not a stop, so the trace has
    // no stop line.
    EXPECT_NEAR(player->GetTime(), 1, 1e-9);
    EXPECT_TRUE(TraceTexts(w, "video Intro stopped").empty());
}

TEST_F(VideoPlayerTest, PauseHoldsStopRewindsAndUnprepares) {
    player->prepareFrames = 0;
    player->Play();
    Steps(w, 30);
    player->Pause();
    Steps(w, 30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(player->GetTime(), 0.5, 1e-9);
    player->Play();  // goes on: no second start
    Steps(w, 30);
    EXPECT_NEAR(player->GetTime(), 1, 1e-9);
    player->Stop();
    EXPECT_FALSE(player->IsPrepared());
    EXPECT_EQ(player->GetTime(), 0);
    // Neither the pause nor going on after it is traced; the one stop line comes from Stop.
    EXPECT_EQ(TraceTexts(w, "video"), (std::vector<std::string>{"video Intro started on IntroScreen",
                                                                "video Intro stopped on IntroScreen"}));
}

TEST_F(VideoPlayerTest, SoundTrackPlaysOnTheTargetSourceAndStopsWithThePicture) {
    auto& sound = screen.Attach<AudioSource>();
    // The source has no clip set: what it plays is the video's own sound, traced as "Intro".
    player->audioOutputMode = VideoAudioOutput::AudioSource;
    player->SetTargetAudioSource(&sound);
    player->prepareFrames = 0;
    player->Play();
    EXPECT_TRUE(sound.IsPlaying());
    Steps(w, 60);
    player->Pause();
    EXPECT_FALSE(sound.IsPlaying());
    player->Play();
    EXPECT_TRUE(sound.IsPlaying());
    screen.SetLive(false);  // switching the video object off stops both
    EXPECT_FALSE(player->IsPlaying());
    // A single "sound" line although the source fell silent and played again: the pause held the
    // track, and the second Play resumed it instead of starting it anew.
    EXPECT_EQ(TraceTexts(w), (std::vector<std::string>{"video Intro started on IntroScreen",
                                                       "sound Intro on IntroScreen",
                                                       "video Intro stopped on IntroScreen",
                                                       "stop Intro on IntroScreen"}));
}

TEST_F(VideoPlayerTest, WithoutAClipNothingHappens) {
    player->SetClip(nullptr);
    player->Play();
    player->Prepare();
    Steps(w, 5);
    EXPECT_FALSE(player->IsPrepared());
    EXPECT_FALSE(player->IsPlaying());
    // Without a clip there is no size to report, so the width is 0.
    EXPECT_EQ(player->Width(), 0);
    EXPECT_TRUE(Logged(w, "VideoPlayer on IntroScreen has no clip to play"));
}

}  // namespace
