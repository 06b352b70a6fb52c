#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SoundList.h"

using namespace engine;
using namespace mediatest;

namespace {

struct Sounding {
    World w;
    const AudioClip* music = AddClip(w, "Track1", 1.0);
    const AudioClip* click = AddClip(w, "clickSounds0", 0.1);
    Object& panel = w.CreateObject("PausePanel");
    Object& button = w.CreateObject("Button", &panel);
    AudioSource& first = panel.Attach<AudioSource>();
    AudioSource& second = button.Attach<AudioSource>();

    const SoundVoice* Find(const SoundList& l, const std::string& clip, const std::string& path) {
        for (auto& v : l.voices)
            if (v.clip == clip && v.path == path) return &v;
        return nullptr;
    }
};

TEST(SoundList, AVoiceKeepsItsIdWhileItSoundsARestartOrAOneShotIsANewOne) {
    Sounding s;
    s.first.SetClip(s.music);
    s.first.Play();
    Steps(s.w, 1);
    SoundList before = BuildSoundList(s.w);
    ASSERT_EQ(before.voices.size(), 1u);
    const uint64_t id = before.voices[0].id;
    EXPECT_NE(id, 0u);
    Steps(s.w, 10);
    ASSERT_EQ(BuildSoundList(s.w).voices.size(), 1u);
    EXPECT_EQ(BuildSoundList(s.w).voices[0].id, id);
    EXPECT_NEAR(BuildSoundList(s.w).voices[0].time, 11.0 / 60, 1e-9);

    // Two one-shots of the same clip are two voices; the source's clip stays first.
    s.first.PlayOnce(s.click);
    s.first.PlayOnce(s.click);
    SoundList l = BuildSoundList(s.w);
    ASSERT_EQ(l.voices.size(), 3u);
    EXPECT_EQ(l.voices[0].id, id);
    EXPECT_EQ(l.voices[1].clip, "clickSounds0");
    EXPECT_NE(l.voices[1].id, l.voices[2].id);
    EXPECT_NE(l.voices[1].id, id);

    // A one-shot ends with its clip: 0.1 s is 6 frames.
    Steps(s.w, 5);
    EXPECT_EQ(BuildSoundList(s.w).voices.size(), 3u);
    Steps(s.w, 1);
    ASSERT_EQ(BuildSoundList(s.w).voices.size(), 1u);

    // Playing again is a new voice, never an id seen before.
    s.first.Play();
    l = BuildSoundList(s.w);
    ASSERT_EQ(l.voices.size(), 1u);
    EXPECT_GT(l.voices[0].id, id);
    EXPECT_GT(l.voices[0].id, before.voices[0].id + 2);
    s.first.Stop();
    EXPECT_TRUE(BuildSoundList(s.w).voices.empty());
}

TEST(SoundList, EachVoiceSaysWhatIsHeard) {
    Sounding s;
    s.first.SetClip(s.music);
    s.first.loop = true;
    s.first.volume = 0.5f;
    s.first.pitch = 1.5f;
    s.first.Play();
    s.first.PlayOnce(s.click, 0.5f);
    s.second.volume = 0.8f;
    s.second.PlayOnce(s.click, 3);  // a scale past full is full
    SoundList l = BuildSoundList(s.w);
    ASSERT_EQ(l.voices.size(), 3u);
    const SoundVoice* track = s.Find(l, "Track1", "PausePanel");
    const SoundVoice* shot = s.Find(l, "clickSounds0", "PausePanel");
    const SoundVoice* loud = s.Find(l, "clickSounds0", "PausePanel/Button");
    ASSERT_TRUE(track && shot && loud);
    EXPECT_FLOAT_EQ(track->volume, 0.5f);
    EXPECT_FLOAT_EQ(shot->volume, 0.25f);
    EXPECT_FLOAT_EQ(loud->volume, 1.f);
    EXPECT_TRUE(track->loop);
    EXPECT_FALSE(shot->loop);  // a one-shot never loops, whatever its source does
    EXPECT_FLOAT_EQ(track->pitch, 1.5f);
    EXPECT_DOUBLE_EQ(track->length, 1.0);

    // Pause holds every voice of its source, mute silences them; the other source goes on.
    s.first.Pause();
    s.second.mute = true;
    l = BuildSoundList(s.w);
    for (auto& v : l.voices) {
        EXPECT_EQ(v.paused, v.path == "PausePanel") << v.path << " " << v.clip;
        if (v.path == "PausePanel/Button") {
            EXPECT_EQ(v.volume, 0.f);
        }
    }
    // A paused voice stands still and keeps its id.
    const uint64_t id = s.Find(l, "Track1", "PausePanel")->id;
    Steps(s.w, 5);
    l = BuildSoundList(s.w);
    ASSERT_NE(s.Find(l, "Track1", "PausePanel"), nullptr);
    EXPECT_EQ(s.Find(l, "Track1", "PausePanel")->id, id);
    EXPECT_EQ(s.Find(l, "Track1", "PausePanel")->time, 0);

    // An object put away takes its voices with it.
    s.button.SetLive(false);
    l = BuildSoundList(s.w);
    EXPECT_EQ(s.Find(l, "clickSounds0", "PausePanel/Button"), nullptr);
    EXPECT_EQ(l.voices.size(), 2u);
}

}  // namespace
