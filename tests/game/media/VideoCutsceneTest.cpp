/*
 * Checks how CustomVideoPlayer swaps the game's display for a video and back, and how
 * RawImageVideoScaler fits the picture to its frame. Cutscene loads a one-scene game and collects
 * the raised notices in heard, so each test starts with an empty list. PlayVideo and StopVideo are
 * called directly, and frames are stepped only where a delay or the preparation matters. FitSize
 * is checked first as plain arithmetic and then through a running cutscene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/GameEventFakes.h"
#include "MediaTestKit.h"
#include "engine/ui/TextureImage.h"
#include "engine/ui/LayoutRect.h"
#include "game/media/CustomVideoPlayer.h"
#include "game/media/RawImageVideoScaler.h"
#include "game/media/StreamVideo.h"

using game::CustomVideoPlayer;
using game::RawImageVideoScaler;
using mediagame::MediaGame;

namespace {

const char* kAssets = R"({"videos": [{"name": "cut", "width": 1280, "height": 720, "duration": 2}]})";

// The video object starts inactive and PlayVideo has to switch it on. The image is turned by 90
// degrees, which makes the last test fit the picture against a frame with its sides swapped.
const char* kLocation = R"({"name": "2_LOCATION", "buildIndex": 1, "objects": [
  {"name": "Player", "components": [{"type": "CustomVideoPlayer", "videoplayerObject": "Canvas/video",
                                     "offWhileVideoPlaying": "Canvas/hud"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "hud", "components": [{"type": "LayoutRect"}]},
    {"name": "video", "active": false, "components": [
       {"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]},
       {"type": "StreamVideo", "image": "Canvas/video/image", "videoPlayer": "Canvas/video/player"}],
     "children": [
       {"name": "image", "rotation": [0, 0, 90], "components": [
          {"type": "LayoutRect"}, {"type": "TextureImage"}, {"type": "RawImageVideoScaler", "view": "Canvas/video/image"}]},
       {"name": "player", "components": [{"type": "VideoPlayer", "clip": "cut"}]}]}]}]})";

struct Cutscene {
    MediaGame g{kAssets, {kLocation}};
    std::vector<bool> heard;
    CustomVideoPlayer* player = nullptr;
    engine::Object* hud = nullptr;
    engine::Object* video = nullptr;

    Cutscene() {
        // The scene has to be entered before the lookups below, as its objects do not exist until
        // then.
        g.Enter("2_LOCATION");
        player = g.W().FindObject("Player")->Find<CustomVideoPlayer>();
        hud = g.W().FindObject("hud");
        video = g.W().FindObject("video");
        // The callback keeps this, so a Cutscene must stay where it was built and not be copied or
        // moved.
        CustomVideoPlayer::OnVideoCutsceneStateChanged(g.W()).Add([this](bool s) { heard.push_back(s); });
    }
};

}  // namespace

TEST(CustomVideoPlayer, PlayAndStopSwitchTheVideoAndRaiseTheNotice) {
    Cutscene c;
    c.player->PlayVideo();
    EXPECT_EQ(c.heard, std::vector<bool>{true});
    EXPECT_TRUE(c.video->LiveInTree());
    auto* stream = c.video->Find<game::StreamVideo>();
    EXPECT_TRUE(stream->isPreparing) << "its StreamVideo starts";
    // The other object goes 0.1 s later: 6 frames at 60 fps.
    c.g.Frames(5);
    EXPECT_TRUE(c.hud->LiveInTree());
    c.g.Frames(1);
    EXPECT_FALSE(c.hud->LiveInTree());

    // One second falls inside the 2 s clip, so StopVideo cuts off a video that is really playing.
    c.g.Seconds(1);
    EXPECT_TRUE(stream->isPlaying);
    c.player->StopVideo();
    EXPECT_EQ(c.heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(c.video->LiveInTree());
    // No frame is stepped after StopVideo: unlike the delayed switch-off, the other object comes
    // back at once.
    EXPECT_TRUE(c.hud->LiveInTree());
}

TEST(CustomVideoPlayer, PlayPutsTheTouchInventoryAwayWhenThereAreTouchControls) {
    Cutscene c;
    c.player->PlayVideo();  // none there: nothing to put away
    c.player->StopVideo();
    // Made only now, so the first play and stop ran without touch controls. The single pair
    // expected below comes from the second PlayVideo alone.
    auto& touch = c.g.W().CreateObject("touch").Attach<shelltest::FakeTouchControls>();
    c.player->PlayVideo();
    EXPECT_EQ(touch.inventory, (std::vector<std::pair<bool, bool>>{{false, false}}));
}

TEST(CustomVideoPlayer, StopWithoutPlayStillRaisesFalseAndShowsTheOtherObject) {
    Cutscene c;
    // Switched off by hand, so that finding it live afterwards is the work of StopVideo and not
    // its starting state.
    c.hud->SetLive(false);
    c.player->StopVideo();
    EXPECT_EQ(c.heard, std::vector<bool>{false});
    EXPECT_TRUE(c.hud->LiveInTree());
    EXPECT_FALSE(c.video->LiveInTree());
}

TEST(CustomVideoPlayer, AStopWithinTheFirstTenthLeavesTheOtherObjectOn) {
    Cutscene c;
    c.player->PlayVideo();
    c.g.Frames(2);
    c.player->StopVideo();
    // Runs well past the 0.1 s mark. If StopVideo left the pending switch-off alive, it would fire
    // here and hide the object.
    c.g.Seconds(0.5);
    EXPECT_TRUE(c.hud->LiveInTree());
}

// The picture fills the frame's height, or its width when it would be too
// wide; turned by 90 or 270 degrees it is fitted against the turned frame.
TEST(RawImageVideoScaler, FitsThePictureInsideItsFrame) {
    // In the first case the full height of 1000 would need a width of about 1778, so the width
    // limits it: 1000 by 562.5. Turned by 90 degrees, the 1000 by 500 frame counts as 500 by 1000,
    // which gives 500 by 281.25. The angle need not be exact: 89.6 is treated as 90 while 89.4 is
    // not, and -90 acts like 270.
    const struct {
        engine::Vec2 texture, frame;
        float rotation;
        engine::Vec2 size;
    } cases[] = {
        {{1920, 1080}, {1000, 1000}, 0, {1000, 562.5f}},
        {{1920, 1080}, {1000, 500}, 90, {500, 281.25f}},
        {{1920, 1080}, {1000, 500}, 270, {500, 281.25f}},
        {{1920, 1080}, {1000, 500}, -90, {500, 281.25f}},
        {{1920, 1080}, {1000, 500}, 89.6f, {500, 281.25f}},
        {{1920, 1080}, {1000, 500}, 180, {888.888916f, 500}},
        {{1920, 1080}, {1000, 500}, 89.4f, {888.888916f, 500}},
        {{720, 1280}, {1000, 1000}, 0, {562.5f, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        engine::Vec2 got = RawImageVideoScaler::FitSize(c.texture, c.frame, c.rotation);
        EXPECT_FLOAT_EQ(got.x, c.size.x);
        EXPECT_FLOAT_EQ(got.y, c.size.y);
    }
}

TEST(RawImageVideoScaler, SizesTheViewOnceItHasAPicture) {
    Cutscene c;
    auto* image = c.g.W().FindObject("image");
    auto* rect = image->Find<engine::LayoutRect>();
    c.player->PlayVideo();
    c.g.Frames(3);
    // After three frames the video is still preparing or in its 0.1 s delay, so there is no
    // texture to measure.
    EXPECT_FLOAT_EQ(rect->GetSize().x, 100) << "no picture yet: left alone";
    c.g.Seconds(0.5);
    // 1280 x 720 turned by 90 degrees in the 1920 x 1080 screen: against 1080 x 1920.
    EXPECT_FLOAT_EQ(rect->GetSize().x, 1080);
    // The full height of 1920 would need a width of about 3413, so the width of 1080 decides: 1080
    // * 720 / 1280 = 607.5.
    EXPECT_FLOAT_EQ(rect->GetSize().y, 607.5f);
}
