/*
 * Plays sounds through components that set the volume of the audio source on their own object, and
 * checks the resulting level, fades, looping and stopping. The level is the sound's relative
 * volume times the option for its type, and a fade scales that over time. Volume options live in
 * the framework and reach the sources either through an explicit call or with the next step of the
 * world. The later tests cover sources that are missing, replaced or destroyed, and the search
 * across loaded scenes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "adventure/Framework.h"
#include "adventure/Register.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"

using adventure::SoundComponent;
using adventure::SoundType;

namespace {

struct Sounds {
    engine::World w;
    const engine::AudioClip* track = nullptr;

    Sounds() {
        adventure::RegisterAdventure(w);
        auto c = std::make_unique<engine::AudioClip>();
        c->name = "Track1";
        // Long enough that the fades end well inside the clip, yet short enough for the test to
        // run past its end and see it loop.
        c->length = 10;
        track = &w.Assets().Add(std::move(c));
    }
    // Gives the object a source with the shared clip first and then the sound component, whose
    // type and volume are set after it has been attached.
    SoundComponent& Make(const char* name, SoundType type, float relative, engine::Object* parent = nullptr) {
        engine::Object& o = w.CreateObject(name, parent);
        auto& src = o.Attach<engine::AudioSource>();
        src.SetClip(track);
        auto& s = o.Attach<SoundComponent>();
        s.SetSoundType(type);
        s.SetRelativeVolume(relative);
        return s;
    }
    // Covers the whole trace since the world was made, so a negative result means that the text
    // has never been traced up to now.
    bool Traced(const std::string& text) {
        for (auto& l : w.GetTrace().Lines())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST(SoundComponent, VolumeIsRelativeTimesTheOptionOfItsType) {
    Sounds s;
    auto& fw = adventure::Framework::Of(s.w);
    SoundComponent& music = s.Make("Music", SoundType::Music, 0.5f);
    SoundComponent& effect = s.Make("Effect", SoundType::Effect, 0.8f);
    SoundComponent& other = s.Make("Other", SoundType::Other, 1);
    SoundComponent& speech = s.Make("Speech", SoundType::Speech, 0.25f);
    fw.SetMusicVolume(0.4f);
    fw.SetSfxVolume(0.5f);
    // Pushes the new options to the sources at once, without a frame in between. Music has its own
    // option, 0.5 * 0.4 = 0.2; the other three types share the effects option, for example speech
    // at 0.25 * 0.5 = 0.125.
    SoundComponent::ApplyVolumeToAll(s.w);
    const struct {
        SoundComponent* sound;
        float expected;
    } cases[] = {{&music, 0.2f}, {&effect, 0.4f}, {&other, 0.5f}, {&speech, 0.125f}};
    for (auto& c : cases) {
        EXPECT_FLOAT_EQ(c.sound->MaxVolume(), c.expected) << c.sound->GetObject().Name();
        EXPECT_FLOAT_EQ(c.sound->Source()->volume, c.expected) << c.sound->GetObject().Name();
    }
    // Without being told, a change of the options is heard from the next frame.
    fw.SetMusicVolume(1);
    // Only the music option changed, so music rises to 0.5 * 1 while the effect stays at 0.8 * 0.5
    // = 0.4.
    s.w.Step();
    EXPECT_FLOAT_EQ(music.Source()->volume, 0.5f);
    EXPECT_FLOAT_EQ(effect.Source()->volume, 0.4f);
}

TEST(SoundComponent, FadesInLoopingAndOutToAStopOverTheirTimes) {
    Sounds s;
    SoundComponent& m = s.Make("Music", SoundType::Music, 0.5f);
    m.FadeIn(2, true);
    EXPECT_TRUE(m.IsPlaying());
    EXPECT_TRUE(m.Source()->loop);
    // The source already plays but is silent until the first frame of the fade.
    EXPECT_EQ(m.Source()->volume, 0);
    EXPECT_TRUE(s.Traced("sound Track1 on Music"));
    s.w.Run(1);
    EXPECT_NEAR(m.Source()->volume, 0.25, 0.01);  // half way up to 0.5
    // Together with the second before, this makes 2.1 s, just past the 2 s of the fade.
    s.w.Run(1.1);
    EXPECT_FALSE(m.IsFading());
    EXPECT_FLOAT_EQ(m.Source()->volume, 0.5f);
    s.w.Run(12);  // past the clip's length: it loops
    EXPECT_TRUE(m.IsPlaying());

    m.FadeOut(1);
    s.w.Run(0.5);
    EXPECT_NEAR(m.Source()->volume, 0.25, 0.01);
    // Faded in again half way down: from there, without starting over, in the time asked.
    m.FadeIn(0.5f, true);
    // The sound was never stopped on the way down, so the fade in carries on with the clip that is
    // playing.
    EXPECT_FALSE(s.Traced("stop Track1"));
    // Half of the 0.5 s asked for has passed, so the volume is half way between the 0.25 it
    // started from and 0.5: 0.375.
    s.w.Run(0.25);
    EXPECT_NEAR(m.Source()->volume, 0.375, 0.01);
    s.w.Run(0.27);
    EXPECT_FLOAT_EQ(m.Source()->volume, 0.5f);

    m.FadeOut(1);
    s.w.Run(1.02);
    EXPECT_FALSE(m.IsPlaying());
    EXPECT_TRUE(s.Traced("stop Track1 on Music"));
    // The level goes back to 1 once the fade out has stopped the source. Left at 0, it would make
    // the next Play silent.
    EXPECT_EQ(m.FadeLevel(), 1);  // a plain play afterwards is heard in full
    EXPECT_EQ(m.ClipLength(), 10);
}

TEST(SoundComponent, StopsAndFadesOnlyWhatPlaysAndDoesNothingWithoutASource) {
    Sounds s;
    SoundComponent& e = s.Make("Effect", SoundType::Effect, 1);
    e.FadeOut(1);  // not playing: nothing starts, nothing is traced
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_FALSE(s.Traced("fade out"));
    e.Source()->loop = false;
    e.Play();
    EXPECT_EQ(e.Source()->volume, 1);
    e.FadeOut(0);  // no time: silent and stopped at once
    EXPECT_FALSE(e.IsPlaying());
    e.FadeIn(0, false);
    // A fade in without time is at full volume at once, before any step.
    EXPECT_EQ(e.Source()->volume, 1);
    EXPECT_FALSE(e.Source()->loop);
    e.Stop();
    EXPECT_FALSE(e.IsPlaying());

    // This object has no audio source at all. Every call must pass without effect, and the clip
    // length reads as 0.
    engine::Object& bare = s.w.CreateObject("Bare");
    auto& none = bare.Attach<SoundComponent>();
    none.FadeIn(1, true);
    none.Play();
    none.FadeOut(1);
    none.Stop();
    s.w.Step();
    EXPECT_FALSE(none.IsPlaying());
    EXPECT_EQ(none.ClipLength(), 0);
}

TEST(SoundComponent, FollowsWhicheverSourceItsObjectHasNow) {
    Sounds s;
    SoundComponent& e = s.Make("Effect", SoundType::Effect, 0.5f);
    engine::Object& o = e.GetObject();
    engine::AudioSource* first = e.Source();
    ASSERT_NE(first, nullptr);
    s.w.Destroy(*first);
    // The destroyed source is gone from the answer at once, with no step needed.
    EXPECT_EQ(e.Source(), nullptr) << "a destroyed source is never used";
    auto& second = o.Attach<engine::AudioSource>();
    EXPECT_EQ(e.Source(), &second);
    s.w.Step();
    EXPECT_FLOAT_EQ(second.volume, e.MaxVolume()) << "the new source gets the level from the next frame";
    // Going with its whole object, a part later in line asks on its way out:
    // the source, gone a moment before, is not handed out.
    struct AskOnDestroy : engine::Component {
        SoundComponent* sound = nullptr;
        bool* sawNone = nullptr;
        // The result goes to a variable outside the component, because the component itself no
        // longer exists when the test reads it.
        void OnDestroy() override { *sawNone = sound->Source() == nullptr; }
    };
    bool sawNone = false;
    // Attached after the source, so its turn comes later when the object is destroyed.
    auto& asker = o.Attach<AskOnDestroy>();
    asker.sound = &e;
    asker.sawNone = &sawNone;
    // Asking right before the object goes makes sure that the component has found the second
    // source, so the check covers a source it already knew.
    ASSERT_EQ(e.Source(), &second);
    s.w.Destroy(o);
    EXPECT_TRUE(sawNone);
}

TEST(SoundComponent, FindAllLoadedSeesEveryLoadedSceneAndInactiveObjects) {
    Sounds s;
    s.w.AddSceneDef({"Room", 0, "Room.json", engine::Json::parse(R"({"name": "Room", "buildIndex": 0, "objects": [
        {"name": "Birds", "components": [{"type": "AudioSource"}, {"type": "SoundComponent", "soundType": "Other", "relativeVolume": 0.3}]},
        {"name": "Off", "active": false, "components": [{"type": "AudioSource"}, {"type": "SoundComponent", "soundType": "Speech"}]}]})")});
    s.w.LoadScene("Room");
    s.w.Step();
    // Made after the room was loaded and then kept across scenes, so the search has to look beyond
    // the objects that the room's content defines.
    engine::Object& keeper = s.w.CreateObject("MenuMusic");
    keeper.Attach<engine::AudioSource>();
    keeper.Attach<SoundComponent>().SetSoundType(SoundType::Music);
    s.w.KeepAcrossScenes(keeper);

    auto all = SoundComponent::FindAllLoaded(s.w);
    std::vector<std::string> names;
    for (auto* c : all) names.push_back(c->GetObject().Name());
    // Sorting keeps the check free of the order in which the sounds are found.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Birds", "MenuMusic", "Off"}));
    auto* birds = s.w.FindObject("Birds")->Find<SoundComponent>();
    EXPECT_EQ(birds->GetSoundType(), SoundType::Other);
    EXPECT_FLOAT_EQ(birds->RelativeVolume(), 0.3f);
}
