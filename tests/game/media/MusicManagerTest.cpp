#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaTestKit.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/media/AudioSource.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/media/MusicManager.h"

using game::MusicManager;
using mediagame::MediaGame;
using mediagame::Scene;

namespace {

std::string Assets(const std::string& tracks = R"([{"clip": "trackA"}, {"clip": "trackB", "relativeVolume": 0.5}])",
                   const std::string& globals = R"({"id": 6}, {"id": 18}, {"id": 19})") {
    return R"({"clips": [{"name": "trackA", "length": 10}, {"name": "trackB", "length": 4}],
               "musicPlaylists": [{"name": "Tunes", "tracks": )" +
           tracks + R"(}], "globalVariables": [)" + globals + "]}";
}

std::vector<std::string> Scenes() {
    return {Scene("Startup", 0),    Scene("MainMenu", 1), Scene("1_LOCATION", 2), Scene("2_LOCATION", 3),
            Scene("4_LOCATION", 4), Scene("6_LOCATION", 5), Scene("Titles", 6),   Scene("Loader", 7),
            Scene("IntroVideo", 8), Scene("12_LOCATION", 9)};
}

MusicManager& Manager(MediaGame& g) {
    MusicManager* m = MusicManager::Instance(g.W());
    if (!m) throw std::runtime_error("no music manager");
    return *m;
}

}  // namespace

TEST(MusicManager, IsMadeOnceWithTheFirstSceneAfterStartUpAndOutlivesEveryChange) {
    MediaGame g(Assets(), Scenes());
    g.Enter("Startup");
    EXPECT_EQ(MusicManager::Instance(g.W()), nullptr) << "the start-up scene only hands over";
    g.Go("MainMenu");
    MusicManager* first = MusicManager::Instance(g.W());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetObject().GetScene()->IsPersistent());
    g.Go("4_LOCATION");
    g.Go("MainMenu");
    g.Go("4_LOCATION");
    EXPECT_EQ(MusicManager::Instance(g.W()), first);
    EXPECT_EQ(g.W().FindAll<MusicManager>(true).size(), 1u);

    // One music sound per track, named after the field, with its volume.
    ASSERT_EQ(first->musicsOnLocations.size(), 2u);
    auto* b = first->musicsOnLocations[1].Get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetObject().Name(), "musicsOnLocations1");
    EXPECT_EQ(b->GetSoundType(), adventure::SoundType::Music);
    EXPECT_FLOAT_EQ(b->RelativeVolume(), 0.5f);
}

TEST(MusicManager, OnePlacedInContentIsTheOneUsed) {
    const std::string placed = Scene("MainMenu", 1, R"([{"name": "Music", "components": [
        {"type": "MusicManager", "musicsOnLocations": ["Music/tune"]}],
        "children": [{"name": "tune", "components": [{"type": "AudioSource", "clip": "trackB"},
                                                     {"type": "SoundComponent", "soundType": "Music"}]}]}])");
    MediaGame g(Assets(), {Scene("Startup", 0), placed});
    g.Enter("MainMenu");
    ASSERT_NE(MusicManager::Instance(g.W()), nullptr);
    EXPECT_EQ(MusicManager::Instance(g.W())->GetObject().Name(), "Music");
    EXPECT_EQ(g.W().FindAll<MusicManager>(true).size(), 1u);
}

TEST(MusicManager, ANullTrackIsAMissingEntryAndASecondPlaylistIsAContentError) {
    MediaGame g(Assets(R"([null, {"clip": "trackB"}])"), Scenes());
    g.Enter("4_LOCATION");
    auto& m = Manager(g);
    ASSERT_EQ(m.musicsOnLocations.size(), 2u);
    EXPECT_EQ(m.musicsOnLocations[0].Get(), nullptr);
    EXPECT_EQ(g.W().FindObject("musicsOnLocations0"), nullptr);

    const std::string two = R"({"clips": [{"name": "trackA", "length": 10}],
        "musicPlaylists": [{"name": "One", "tracks": [{"clip": "trackA"}]},
                           {"name": "Two", "tracks": [{"clip": "trackA"}]}]})";
    EXPECT_THROW(MediaGame bad(two), engine::ContentError);
}

// What a change of the active scene does, from music that plays and from
// silence. One-location tests compare the whole name.
TEST(MusicManager, SceneChangesStopStartOrKeepTheMusic) {
    enum Before { Playing, Silent };
    enum After { Stopped, GoesOn, Starts, StaysSilent };
    const struct {
        const char* scene;
        Before before;
        After after;
    } cases[] = {
        {"MainMenu", Playing, Stopped},     {"Titles", Playing, Stopped},       {"1_LOCATION", Playing, Stopped},
        {"6_LOCATION", Playing, Stopped},   {"2_LOCATION", Playing, GoesOn},    {"Loader", Playing, GoesOn},
        {"12_LOCATION", Playing, GoesOn},   {"2_LOCATION", Silent, Starts},     {"12_LOCATION", Silent, Starts},
        {"IntroVideo", Silent, Starts},     {"Loader", Silent, StaysSilent},    {"6_LOCATION", Silent, StaysSilent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.before == Playing ? " from music" : " from silence"));
        MediaGame g(Assets(), Scenes());
        g.Enter("4_LOCATION");
        if (c.before == Silent) g.Go("1_LOCATION");
        ASSERT_EQ(Manager(g).IsPlaying(), c.before == Playing);
        g.NewTrace();
        g.Go(c.scene);
        auto lines = g.New({"sound track", "stop track"});
        switch (c.after) {
            case Stopped:
                EXPECT_EQ(lines, std::vector<std::string>{"stop trackA on musicsOnLocations0"});
                break;
            case GoesOn:
            case StaysSilent: EXPECT_TRUE(lines.empty()) << lines.front(); break;
            case Starts: EXPECT_EQ(lines, std::vector<std::string>{"sound trackA on musicsOnLocations0"}); break;
        }
        EXPECT_EQ(Manager(g).IsPlaying(), c.after == GoesOn || c.after == Starts);
    }
}

// Each of 6, 18 and 19 silences "2_LOCATION", whether a sequence set it or
// the content defines it true (whatever happened to it since).
TEST(MusicManager, AnySilencingVariableStopsTheMusicIn2Location) {
    for (int id : {6, 18, 19}) {
        for (bool byDefinition : {false, true}) {
            SCOPED_TRACE("global " + std::to_string(id) + (byDefinition ? " defined true" : " set true"));
            std::string globals;
            for (int v : {6, 18, 19})
                globals += std::string(globals.empty() ? "" : ", ") + R"({"id": )" + std::to_string(v) +
                           R"(, "initial": )" + (byDefinition && v == id ? "true" : "false") + "}";
            MediaGame g(Assets(R"([{"clip": "trackA"}])", globals), Scenes());
            g.Enter("4_LOCATION");
            g.Fw().SetGlobal(id, !byDefinition);
            ASSERT_TRUE(Manager(g).IsPlaying());
            g.Go("2_LOCATION");
            EXPECT_FALSE(Manager(g).IsPlaying());
            // Elsewhere the variable means nothing.
            g.Go("12_LOCATION");
            EXPECT_TRUE(Manager(g).IsPlaying());
        }
    }
}

TEST(MusicManager, AMissingEntryHoldsThePlaylistCheckingEveryFrame) {
    MediaGame g(Assets(R"([null, {"clip": "trackB"}])"), Scenes());
    g.Enter("4_LOCATION");
    auto& m = Manager(g);
    g.Seconds(30);
    EXPECT_FALSE(m.IsPlaying());
    EXPECT_EQ(m.currentMusicIndex, 0);
    EXPECT_TRUE(g.New({"sound track"}).empty());

    // The entry turns up: the very next frame fades it in.
    engine::Object& o = g.W().CreateObject("late", &m.GetObject());
    o.Attach<engine::AudioSource>().SetClip(g.W().Assets().Find<engine::AudioClip>("trackA"));
    auto& late = o.Attach<adventure::SoundComponent>();
    late.soundType = adventure::SoundType::Music;
    m.musicsOnLocations[0] = &late;
    g.Frames(1);
    EXPECT_EQ(g.New({"sound track", "fade in"}),
              (std::vector<std::string>{"sound trackA on late", "fade in trackA on late over 3 s"}));
}

TEST(MusicManager, TheTrackIndexIsStoredWhenDisabledAndReadAtCreation) {
    MediaGame g(Assets(), Scenes());
    g.W().Prefs().SetInt("CurrentMusicIndex", 1);
    g.Enter("4_LOCATION");
    EXPECT_EQ(g.New({"sound track"}), std::vector<std::string>{"sound trackB on musicsOnLocations1"});
    // trackB: two 4 s lengths and a 3 s fade, then back to the first entry.
    g.Seconds(11.1);
    EXPECT_EQ(Manager(g).currentMusicIndex, 0);
    EXPECT_EQ(g.W().Prefs().GetInt("CurrentMusicIndex", -1), 1) << "written only when disabled";
    Manager(g).SetEnabled(false);
    EXPECT_EQ(g.W().Prefs().GetInt("CurrentMusicIndex", -1), 0);
    Manager(g).SetEnabled(true);
    g.Seconds(23.1);  // trackA's turn is over
    ASSERT_EQ(Manager(g).currentMusicIndex, 1);

    // The end of the run disables it too; the next run starts where it was.
    g.Restart();
    EXPECT_EQ(g.W().Prefs().GetInt("CurrentMusicIndex", -1), 1);
    g.Enter("4_LOCATION");
    EXPECT_EQ(g.New({"sound track"}), std::vector<std::string>{"sound trackB on musicsOnLocations1"});
}

// A playlist that shrank between versions: an index naming no entry starts
// from the first track instead of holding the music for good.
TEST(MusicManager, AStoredIndexOutsideThePlaylistStartsFromTheFirstTrack) {
    for (int stored : {2, 7, -1}) {
        SCOPED_TRACE(stored);
        MediaGame g(Assets(), Scenes());
        g.W().Prefs().SetInt("CurrentMusicIndex", stored);
        g.Enter("4_LOCATION");
        EXPECT_EQ(g.New({"sound track"}), std::vector<std::string>{"sound trackA on musicsOnLocations0"});
        EXPECT_EQ(Manager(g).currentMusicIndex, 0);
        EXPECT_TRUE(g.Logged("stored music index " + std::to_string(stored) + " is outside the playlist of 2 tracks"));
    }
}

// Stopped in its second clip length and started again, a track fades out at
// once and the routine waits 3 s in silence. A change into a location then
// finds nothing playing: the playlist starts over instead of a second routine
// joining the waiting one (which would bring in the next track on top).
TEST(MusicManager, StartingWhileTheRoutineWaitsInSilenceReplacesIt) {
    MediaGame g(Assets(), Scenes());
    g.Enter("4_LOCATION");
    g.Seconds(15);
    g.Go("1_LOCATION");
    g.Go("4_LOCATION");
    ASSERT_FALSE(Manager(g).IsPlaying());
    g.NewTrace();
    g.Go("12_LOCATION");
    g.Seconds(10);
    auto* a = Manager(g).musicsOnLocations[0].Get();
    auto* b = Manager(g).musicsOnLocations[1].Get();
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(g.New({"sound track"}), std::vector<std::string>{"sound trackA on musicsOnLocations0"});
}
