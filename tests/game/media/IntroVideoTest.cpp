/*
 * Runs an intro scene written as JSON through a MediaGame world and checks how its video is
 * prepared, shown, heard and left. StreamVideo moves from isPreparing to isPlaying to neither,
 * while IntroVideoPlayerController turns the framework off, watches for the skip and changes to
 * 1_LOCATION. The two share the preferences, which hold the volumes and the IntroWasShowed flag.
 * Each test steps frames or seconds at 60 fps and then reads that state, so its step counts depend
 * on the clip length and prepareFrames in the content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaTestKit.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/TextureImage.h"
#include "game/media/IntroVideoPlayerController.h"
#include "game/media/StreamVideo.h"

using game::IntroVideoPlayerController;
using game::StreamVideo;
using mediagame::MediaGame;
using mediagame::Scene;

namespace {

// A 3 s intro whose player takes 3 frames to prepare.
const char* kAssets = R"({"videos": [{"name": "intro", "width": 1920, "height": 1080, "duration": 3, "audio": true}]})";

// The streamVideo object starts inactive, so nothing prepares until something switches it on. The
// VideoPlayer entry is also searched for as text by a test below, so its spacing and line break
// must stay the same in both places.
const char* kIntro = R"({"name": "IntroVideo", "buildIndex": 1, "objects": [
  {"name": "Controller", "components": [{"type": "IntroVideoPlayerController", "streamVideo": "Canvas/streamVideo"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "streamVideo", "active": false, "components": [
       {"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]},
       {"type": "StreamVideo", "image": "Canvas/streamVideo/image", "videoPlayer": "Canvas/streamVideo/videoPlayer",
        "audioSource": "Canvas/streamVideo/audioSource"}],
     "children": [
       {"name": "image", "components": [{"type": "LayoutRect"}, {"type": "TextureImage"}]},
       {"name": "videoPlayer", "components": [{"type": "VideoPlayer", "clip": "intro", "prepareFrames": 3,
          "audioOutputMode": "AudioSource", "targetAudioSource": "Canvas/streamVideo/audioSource"}]},
       {"name": "audioSource", "components": [{"type": "AudioSource"}]}]}]}]})";

MediaGame IntroGame() { return MediaGame(kAssets, {Scene("Startup", 0), kIntro, Scene("1_LOCATION", 2)}); }

// Call it only while IntroVideo is the loaded scene, since the lookup is dereferenced unchecked.
// An inactive streamVideo is found too, which the first test needs in order to switch it on
// itself.
StreamVideo& Video(MediaGame& g) { return *g.W().FindObject("streamVideo")->Find<StreamVideo>(); }

}  // namespace

TEST(StreamVideo, PreparesThenShowsAndPlaysEachTimeItIsEnabled) {
    MediaGame g(kAssets, {kIntro});
    g.W().Prefs().SetInt("IntroWasShowed", 1);  // the controller keeps out of the way
    g.Enter("IntroVideo");
    g.Frames(1);
    ASSERT_EQ(g.W().ActiveSceneName(), "IntroVideo");
    // Set before the object goes live, because the source must have this volume as soon as SetLive
    // returns, with no frame stepped in between.
    g.W().Prefs().SetFloat("PlayerSFXVolume", 0.25f);
    StreamVideo& v = Video(g);
    auto* image = v.image.Get();
    auto* source = v.audioSource.Get();
    v.GetObject().SetLive(true);
    EXPECT_TRUE(v.isPreparing);
    EXPECT_FALSE(v.isPlaying);
    EXPECT_FALSE(image->Enabled());
    EXPECT_FLOAT_EQ(source->volume, 0.25f) << "the video is heard at the effects volume";

    // Prepared on the third frame, then 0.1 s more (6 frames at 60 fps).
    g.Frames(8);
    // Three frames of preparation and six of delay make nine: the eighth still prepares, the ninth
    // plays.
    EXPECT_TRUE(v.isPreparing);
    g.Frames(1);
    EXPECT_FALSE(v.isPreparing);
    EXPECT_TRUE(v.isPlaying);
    EXPECT_TRUE(image->Enabled());
    // Compares addresses: the image must show the clip's own picture, not an equal one.
    EXPECT_EQ(image->GetTexture(), &g.W().Assets().Find<engine::VideoClip>("intro")->picture);
    EXPECT_EQ(g.New({"sound intro"}), std::vector<std::string>{"sound intro on audioSource"}) << "started once";

    // Switched off while playing and on again: it starts over.
    g.Frames(30);
    // Half a second into a 3 s clip, so this interrupts real playback.
    v.GetObject().SetLive(false);
    v.GetObject().SetLive(true);
    EXPECT_TRUE(v.isPreparing);
    EXPECT_FALSE(v.isPlaying);
    EXPECT_FALSE(image->Enabled());
    // The second run needs nine frames (0.15 s) plus the 3 s clip, 3.15 s in all, so 3.3 s takes
    // it just past its end.
    g.Seconds(3.3);
    EXPECT_FALSE(v.isPlaying);
    EXPECT_FALSE(v.isPreparing);
    std::vector<std::string> logs;
    for (auto& l : g.W().GetLog().Lines())
        if (l.text.find("Video") != std::string::npos) logs.push_back(l.text);
    // The interrupted run gives two lines and the full one three: a run that is switched off never
    // reports that it is done.
    EXPECT_EQ(logs, (std::vector<std::string>{"Done Preparing Video", "Playing Video", "Done Preparing Video",
                                              "Playing Video", "Done Playing Video"}));
}

// New game: the framework's volume options are 0 for the intro (the new game
// set them); the intro keeps them there and restores them from the settings
// as it leaves.
TEST(IntroVideo, PlaysOnceWithTheFrameworkSilentAndLeavesWithTheStoredVolumes) {
    MediaGame g = IntroGame();
    // Both stored volumes differ from the framework's 0 and from each other, so a volume left
    // unrestored or swapped with the other would show.
    g.W().Prefs().SetFloat("PlayerMusicVolume", 0.4f);
    g.W().Prefs().SetFloat("PlayerSFXVolume", 0.3f);
    g.Fw().SetMusicVolume(0);
    g.Fw().SetSfxVolume(0);
    g.Enter("IntroVideo");
    // Past the 0.15 s of preparation and well inside the 3 s clip, so the checks below see the
    // intro in mid-play.
    g.Seconds(1.5);
    EXPECT_FALSE(g.Fw().IsOn());
    EXPECT_TRUE(Video(g).isPlaying);
    // The video's own source follows the stored effects volume although the framework's is 0.
    EXPECT_FLOAT_EQ(Video(g).audioSource->volume, 0.3f);
    EXPECT_EQ(g.Fw().GetMusicVolume(), 0);
    EXPECT_EQ(g.Fw().GetSfxVolume(), 0);
    EXPECT_FALSE(IntroVideoPlayerController::IntroWasShowed(g.W()));
    // Hidden on purpose, so that the visible pointer checked later can only come from leaving the
    // intro.
    g.W().GetInput().SetCursorVisible(false);

    // Makes 3.5 s in all, enough for the 3.15 s that preparation and clip take.
    g.Seconds(2);
    ASSERT_EQ(g.W().ActiveSceneName(), "1_LOCATION");
    EXPECT_TRUE(g.W().GetInput().CursorVisible()) << "the pointer comes back with the game";
    EXPECT_TRUE(g.Fw().IsOn());
    EXPECT_FLOAT_EQ(g.Fw().GetMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(g.Fw().GetSfxVolume(), 0.3f);
    EXPECT_EQ(g.W().Prefs().GetInt("IntroWasShowed", 0), 1);
}

TEST(IntroVideo, AnIntroWithNothingToPlayStillEntersTheGame) {
    // The first variant is a player without a clip. The second puts an AudioSource in the player's
    // place, which leaves the StreamVideo with no player at all.
    for (const char* player : {R"({"type": "VideoPlayer", "prepareFrames": 3})", R"({"type": "AudioSource"})"}) {
        SCOPED_TRACE(player);
        std::string intro = kIntro;
        const std::string withClip = R"({"type": "VideoPlayer", "clip": "intro", "prepareFrames": 3,
          "audioOutputMode": "AudioSource", "targetAudioSource": "Canvas/streamVideo/audioSource"})";
        // A failed search would make replace throw out_of_range; this stops first and points at
        // the text that no longer matches.
        ASSERT_NE(intro.find(withClip), std::string::npos);
        intro.replace(intro.find(withClip), withClip.size(), player);
        // With no VideoPlayer left in the object, the reference to it has to go from the
        // StreamVideo entry as well.
        if (std::string(player).find("AudioSource") != std::string::npos)
            intro.replace(intro.find(R"(, "videoPlayer": "Canvas/streamVideo/videoPlayer")"),
                          std::string(R"(, "videoPlayer": "Canvas/streamVideo/videoPlayer")").size(), "");
        MediaGame g(kAssets, {Scene("Startup", 0), intro, Scene("1_LOCATION", 2)});
        g.Enter("IntroVideo");
        // Shorter than the 3 s clip, so the scene change cannot come from waiting out a video's
        // normal length.
        g.Seconds(2);
        EXPECT_EQ(g.W().ActiveSceneName(), "1_LOCATION");
        EXPECT_TRUE(g.Fw().IsOn());
    }
}

// Releases of Space or the primary pointer button, all given while the video
// still prepares; only the third and later ones ask for the skip, which then
// takes effect one second after preparation.
TEST(IntroVideo, TheThirdReleaseSkips) {
    enum Press { Space, Left, Right, Other };
    // The case "three" mixes two Space taps with one pointer click, so it passes only if both feed
    // one count. "Other buttons" has four releases, more than enough if the kind of button did not
    // matter.
    const struct {
        const char* name;
        std::vector<Press> presses;
        bool skips;
    } cases[] = {
        {"two", {Space, Left}, false},
        {"three", {Space, Left, Space}, true},
        {"five", {Left, Left, Left, Left, Left}, true},
        {"other buttons", {Right, Other, Right, Other}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaGame g = IntroGame();
        g.Enter("IntroVideo");
        auto& in = g.W().GetInput();
        // One release per frame from the second frame on: preparation lasts 9.
        for (Press p : c.presses) {
            if (p == Space) in.QueueKeyTap("Space");
            if (p == Other) in.QueueKeyTap("Return");
            if (p == Left || p == Right) {
                in.QueuePointerButton(p == Left ? 0 : 1, true);
                in.QueuePointerLater(p == Left ? 0 : 1, false);
            }
            g.Frames(1);
        }
        // At most five frames have been stepped, fewer than the nine of preparation, so every
        // release fell inside it.
        ASSERT_TRUE(Video(g).isPreparing);
        // A skip is due one second after preparation, about 1.15 s from the start, and this
        // reaches beyond that. The clip itself would run to about 3.15 s, so a case without a skip
        // must still be in IntroVideo.
        g.Seconds(1.3);
        EXPECT_EQ(g.W().ActiveSceneName(), c.skips ? "1_LOCATION" : "IntroVideo");
    }
}
