/*
 * Checks that the sounds of the engine's world reach SDL_mixer's channels as they should. A test
 * starts, pauses or fades sounds on an AudioSource; Frame steps the world and hands a fresh sound
 * list to SoundOut::Follow; the test then finds a voice's channel by its id and asks SDL_mixer
 * what that channel is doing. SetUp has to come before anything is followed, as it starts SDL's
 * audio and writes the sound files.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>

#include "adventure/Register.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SoundList.h"
#include "support/TempFolder.h"
#include "window/SoundOut.h"

namespace {

// A mono 16-bit WAV of `samples` samples of a square wave.
void WriteWav(const std::filesystem::path& file, uint32_t rate, uint32_t samples) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // Everything after these first 8 bytes: 36 of headers plus 2 for each sample, so 44136 for
    // 22050 samples.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // The sign flips every 50 samples, so a wave takes 100 of them: 220.5 Hz at a rate of 22050.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 8000 : -8000));
}

// The engine's sounds played through SDL's dummy audio device: no sound card,
// a real mixer.
class SoundOutTest : public testing::Test {
protected:
    void SetUp() override {
        // SDL reads this when the audio subsystem starts, so it has to be set first.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        std::filesystem::create_directories(content.Path() / "audio");
        WriteWav(content.Path() / "audio" / "Track1.wav", 22050, 22050);
        std::ofstream(content.Path() / "audio" / "broken.wav") << "not a sound";
        out = std::make_unique<window::SoundOut>(content.Path());
        ASSERT_TRUE(out->IsOpen()) << SDL_GetError();
        adventure::RegisterAdventure(w);
    }
    void TearDown() override {
        // SoundOut goes first, while the audio subsystem it plays through is still up.
        out.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const engine::AudioClip* Clip(const std::string& name, double length) {
        // The clip carries a name and a length but no samples; the world's assets own it.
        auto c = std::make_unique<engine::AudioClip>();
        c->name = name;
        c->length = length;
        return &w.Assets().Add(std::move(c));
    }
    // A frame of the game, then the window's part of it.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            w.Step();
            out->Follow(engine::BuildSoundList(w));
        }
    }
    // If two voices play the same clip, the first one in the list is taken; 0 stands for none.
    uint64_t IdOf(const std::string& clip) {
        for (auto& v : engine::BuildSoundList(w).voices)
            if (v.clip == clip) return v.id;
        return 0;
    }

    testsupport::TempFolder content;
    std::unique_ptr<window::SoundOut> out;
    // Must stay above panel and src, which are made from it, as members are set up in order of
    // declaration.
    engine::World w;
    engine::Object& panel = w.CreateObject("PausePanel");
    engine::AudioSource& src = panel.Attach<engine::AudioSource>();
};

TEST_F(SoundOutTest, AOneShotStartsOnceAndIsCutOffWhenItEnds) {
    src.PlayOnce(Clip("clickSounds0", 0.1));  // the tone lasts longer than the clip
    const uint64_t id = IdOf("clickSounds0");
    // Follows without a step, so the voice starts before any of the clip's 0.1 s is used up. The
    // channel is noted now, as the voice is gone once the clip ends.
    out->Follow(engine::BuildSoundList(w));
    auto v = out->Voice(id);
    ASSERT_TRUE(v);
    const int channel = v->channel;
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Playing(channel));
    Frame(5);
    ASSERT_TRUE(out->Voice(id));
    EXPECT_EQ(out->Voice(id)->starts, 1);
    EXPECT_EQ(out->Voice(id)->channel, channel);
    Frame(1);  // the engine's clip has ended
    EXPECT_FALSE(out->Voice(id));
    EXPECT_FALSE(Mix_Playing(channel));
    // Played again, it is a new voice that starts once more.
    src.PlayOnce(w.Assets().Find<engine::AudioClip>("clickSounds0"));
    Frame(1);
    ASSERT_TRUE(out->Voice(IdOf("clickSounds0")));
    EXPECT_NE(IdOf("clickSounds0"), id);
    EXPECT_TRUE(Mix_Playing(out->Voice(IdOf("clickSounds0"))->channel));
}

TEST_F(SoundOutTest, APausedSourcePausesAllItsVoicesAndResumesThem) {
    src.SetClip(Clip("Track1", 10));
    src.loop = true;
    src.Play();
    src.PlayOnce(Clip("openSound", 5));
    engine::Object& other = w.CreateObject("Other");
    auto& otherSrc = other.Attach<engine::AudioSource>();
    otherSrc.PlayOnce(Clip("closeSound", 5));
    Frame(2);
    const int track = out->Voice(IdOf("Track1"))->channel, shot = out->Voice(IdOf("openSound"))->channel,
              close = out->Voice(IdOf("closeSound"))->channel;
    src.Pause();
    Frame(1);
    // Mix_Playing stays true for a paused channel, so a pause has to be asked for with Mix_Paused.
    EXPECT_TRUE(Mix_Paused(track));
    EXPECT_TRUE(Mix_Paused(shot));
    EXPECT_FALSE(Mix_Paused(close));
    src.Resume();
    Frame(1);
    EXPECT_FALSE(Mix_Paused(track));
    EXPECT_FALSE(Mix_Paused(shot));
    EXPECT_EQ(out->Voice(IdOf("Track1"))->starts, 1);  // resumed, not started again
    src.Stop();
    Frame(1);
    EXPECT_FALSE(Mix_Playing(track));
    EXPECT_FALSE(Mix_Playing(shot));
    EXPECT_TRUE(Mix_Playing(close));
}

TEST_F(SoundOutTest, AFadeReachesTheMixersVolume) {
    src.SetClip(Clip("Track1", 10));
    auto& sound = panel.Attach<adventure::SoundComponent>();
    sound.SetSoundType(adventure::SoundType::Music);
    sound.FadeIn(1, true);
    Frame(1);
    const int channel = out->Voice(IdOf("Track1"))->channel;
    // A volume of -1 only reads the current one. The mixer's range is 0 to 128, so the fade must
    // begin below 16.
    int last = Mix_Volume(channel, -1);
    EXPECT_LT(last, MIX_MAX_VOLUME / 8);
    for (int i = 0; i < 70; ++i) {
        Frame(1);
        const int now = Mix_Volume(channel, -1);
        // Each frame the channel has the source's volume scaled to the mixer's range and rounded,
        // 0.5 giving 64, and the fade may not dip.
        EXPECT_EQ(now, std::lround(src.EffectiveVolume() * MIX_MAX_VOLUME)) << i;
        EXPECT_GE(now, last) << i;
        last = now;
    }
    EXPECT_EQ(last, std::lround(sound.MaxVolume() * MIX_MAX_VOLUME));
    EXPECT_GT(last, 0);
    src.mute = true;
    Frame(1);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
}

TEST_F(SoundOutTest, AClipIsPlayedFromItsAudioFileElseAsAGeneratedTone) {
    src.PlayOnce(Clip("Track1", 1));
    src.PlayOnce(Clip("broken", 1));
    src.PlayOnce(Clip("openSound", 1));
    Frame(1);
    EXPECT_EQ(out->SourceOf("Track1"), content.Path() / "audio" / "Track1.wav");
    // An empty path means the generated tone; a clip that was never played has no entry, which
    // tests false.
    EXPECT_EQ(out->SourceOf("broken"), std::filesystem::path());  // unreadable: the tone
    EXPECT_EQ(out->SourceOf("openSound"), std::filesystem::path());
    EXPECT_FALSE(out->SourceOf("neverPlayed"));
    // The file's one second is what the channel plays (at the device's rate, 16-bit mono).
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
    Mix_Chunk* file = Mix_GetChunk(out->Voice(IdOf("Track1"))->channel);
    Mix_Chunk* tone = Mix_GetChunk(out->Voice(IdOf("openSound"))->channel);
    ASSERT_TRUE(file && tone);
    // The chunk is in the device's format, 2 bytes for each sample of each channel: at 44100 Hz in
    // stereo one second would be 176400 bytes.
    EXPECT_NEAR(static_cast<double>(file->alen) / (2.0 * channels * freq), 1.0, 0.01);
    EXPECT_NEAR(static_cast<double>(tone->alen) / (2.0 * channels * freq), 0.25, 0.01);

    // At twice the speed the file plays in half the time.
    engine::Object& fast = w.CreateObject("Fast");
    auto& fastSrc = fast.Attach<engine::AudioSource>();
    fastSrc.pitch = 2;
    fastSrc.PlayOnce(w.Assets().Find<engine::AudioClip>("Track1"));
    Frame(1);
    uint64_t fastId = 0;
    // Found by path, since two voices now play Track1 and IdOf would return whichever comes first.
    for (auto& v : engine::BuildSoundList(w).voices)
        if (v.path == "Fast") fastId = v.id;
    ASSERT_TRUE(out->Voice(fastId));
    Mix_Chunk* pitched = Mix_GetChunk(out->Voice(fastId)->channel);
    ASSERT_TRUE(pitched);
    EXPECT_NEAR(static_cast<double>(pitched->alen) / (2.0 * channels * freq), 0.5, 0.01);
}

}  // namespace
