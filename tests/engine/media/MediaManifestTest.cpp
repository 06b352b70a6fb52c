/*
 * Writes manifests to a temporary content folder, loads them into a world, and checks the
 * resulting assets or the exact error text. Good input is followed from the manifest through a
 * scene definition to running components. Bad input is expected to raise a ContentError at one of
 * two points: LoadContent for faults within the manifest, AddSceneDef for scene fields that name
 * assets which do not exist. The messages are compared whole, so a change of wording in the
 * loaders has to be made here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MediaFixture.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/TextResource.h"
#include "engine/media/VideoPlayer.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace mediatest;
namespace fs = std::filesystem;

namespace {

// A content folder of its own per test, removed afterwards.
class MediaManifestTest : public testing::Test {
protected:
    // An ofstream does not create folders, so "assets" has to exist before WriteManifest runs.
    MediaManifestTest() { fs::create_directories(dir / "assets"); }

    // The stream is a temporary: it is flushed and closed at the end of the statement, so the text
    // is on disk before LoadContent reads it. Opening truncates, so a second call replaces the
    // first manifest.
    void WriteManifest(const std::string& json) { std::ofstream(dir / "assets" / "media.json") << json; }
    std::string ManifestPath() const { return (dir / "assets" / "media.json").string(); }
    // The message of the content error that loading gives, or "no error".
    std::string LoadError(World& w) {
        // Only a ContentError becomes text. Another kind of exception passes through and fails the
        // test instead of being compared as a message.
        try {
            w.LoadContent(dir);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "no error";
    }
    // Takes the JSON array of objects and wraps it in a scene "S". The path given here is the one
    // that scene errors begin with; no such file is written.
    static SceneDef Scene(const std::string& objects) {
        return SceneDef{"S", 0, "scenes/s.json",
                        Json::parse(R"({"name": "S", "buildIndex": 0, "objects": )" + objects + "}")};
    }

    // Has to be declared before dir, which is initialised from its path.
    testsupport::TempFolder folder{"media"};
    fs::path dir = folder.Path();
};

// Idle_D_0 gives only the required sprite keys, so it shows the defaults, while Idle_D_1 sets the
// optional ones. The text "localization" refers to a file that each test using this manifest must
// write first, or loading fails.
const char* kGoodManifest = R"({
  "sprites": [{"name": "Idle_D_0", "size": [256, 128]},
              {"name": "Idle_D_1", "size": [256, 128], "pixelsPerUnit": 64, "pivot": [0.5, 0], "texture": "ant", "offset": [256, 0],
               "border": [10, 20, 30, 40]}],
  "clips": [{"name": "openSound", "length": 0.75}],
  "videos": [{"name": "Intro", "width": 1280, "height": 720, "duration": 12.5, "frameRate": 24, "audio": true}],
  "texts": [{"name": "localization", "file": "texts/localization.txt"}, {"name": "inline", "text": "a;b"}],
  "controllers": [{"name": "Ant", "parameters": [{"name": "Jump", "type": "trigger"}],
                   "states": [{"name": "AntIdle", "frames": ["Idle_D_0", "Idle_D_1"], "frameRate": 8, "loop": true, "tag": "idle"}]}]
})";

TEST_F(MediaManifestTest, EveryKindIsReadWithItsDefaults) {
    fs::create_directories(dir / "texts");
    std::ofstream(dir / "texts" / "localization.txt") << "Key;English;German\nHello;Hello;Hallo\n";
    WriteManifest(kGoodManifest);
    World w;
    w.LoadContent(dir);
    const auto& a = w.Assets();
    const Sprite* s0 = a.Find<Sprite>("Idle_D_0");
    const Sprite* s1 = a.Find<Sprite>("Idle_D_1");
    ASSERT_TRUE(s0 && s1);
    EXPECT_EQ(s0->size, (Vec2{256, 128}));
    EXPECT_EQ(s0->pixelsPerUnit, 100);
    EXPECT_EQ(s0->pivot, (Vec2{0.5f, 0.5f}));
    // 256 x 128 pixels at 64 pixels per unit are 4 x 2 units.
    EXPECT_EQ(s1->WorldSize(), (Vec2{4, 2}));
    // The rectangle joins the offset [256, 0] with the size, picking the second cell of the
    // texture.
    EXPECT_EQ(s1->PixelRect(), (Rect{256, 0, 256, 128}));
    EXPECT_EQ(s0->borderLeftBottom, (Vec2{0, 0}));
    // The border is written as left, bottom, right, top, and is stored as two corners: 10, 20 here
    // and 30, 40 below.
    EXPECT_EQ(s1->borderLeftBottom, (Vec2{10, 20}));
    EXPECT_EQ(s1->borderRightTop, (Vec2{30, 40}));
    EXPECT_EQ(a.Find<AudioClip>("openSound")->length, 0.75);
    const VideoClip* v = a.Find<VideoClip>("Intro");
    ASSERT_NE(v, nullptr);
    // 12.5 s at 24 frames per second.
    EXPECT_EQ(v->FrameCount(), 300);
    EXPECT_TRUE(v->hasAudio);
    // The sound track and the picture are parts of the video clip, filled from its duration and
    // its size.
    EXPECT_EQ(v->sound.length, 12.5);
    EXPECT_EQ(v->picture.width, 1280);
    EXPECT_EQ(a.Find<TextResource>("localization")->text, "Key;English;German\nHello;Hello;Hallo\n");
    EXPECT_EQ(a.Find<TextResource>("inline")->text, "a;b");
    const auto* ctl = a.Find<AnimationController>("Ant");
    ASSERT_NE(ctl, nullptr);
    // The manifest lists "states" directly, without "layers", so they go into a single layer with
    // this name.
    EXPECT_EQ(ctl->layers.at(0).name, "Base Layer");
    // Two frames at 8 per second last 0.25 s.
    EXPECT_DOUBLE_EQ(ctl->layers[0].states.at(0).length, 0.25);
}

TEST_F(MediaManifestTest, ComponentFieldsComeFromTheScene) {
    // The scene does not use this text, but the manifest names it, so the file must be there for
    // LoadContent to succeed.
    fs::create_directories(dir / "texts");
    std::ofstream(dir / "texts" / "localization.txt") << "x";
    WriteManifest(kGoodManifest);
    World w;
    w.LoadContent(dir);
    // The camera has no primary mark and is found below by its object's name. The video's
    // AudioSource has no clip of its own: it is there to carry the video's sound, and
    // "targetAudioSource" refers to it by object name.
    w.AddSceneDef(Scene(R"([
      {"name": "Main Camera", "components": [{"type": "Camera", "viewSize": 6.5, "backgroundColor": [0, 0, 0]}]},
      {"name": "Ant", "components": [
        {"type": "SpriteRenderer", "sprite": "Idle_D_1", "color": [1, 1, 1, 0], "flipX": true,
         "drawLayer": "Characters", "drawOrder": 3},
        {"type": "AnimationPlayer", "controller": "Ant", "speed": 2},
        {"type": "AudioSource", "clip": "openSound", "volume": 0.5, "loop": true, "playWhenEnabled": true}]},
      {"name": "IntroScreen", "components": [
        {"type": "AudioSource"},
        {"type": "VideoPlayer", "clip": "Intro", "prepareFrames": 1, "playWhenEnabled": true,
         "audioOutputMode": "AudioSource", "targetAudioSource": "IntroScreen"}]}])"));
    w.LoadScene("S");
    Steps(w, 2);  // the video takes its one frame to prepare
    Object* ant = w.FindObject("Ant");
    ASSERT_NE(ant, nullptr);
    auto* sr = ant->Find<SpriteRenderer>();
    EXPECT_TRUE(sr->flipX);
    EXPECT_EQ(sr->color.a, 0);
    EXPECT_EQ(sr->drawLayer, "Characters");
    EXPECT_EQ(sr->drawOrder, 3);
    // At speed 2 the state shows 16 frames per second, so two steps, 1/30 s, cover about half a
    // frame and the first one still stands.
    EXPECT_EQ(sr->SpriteName(), "Idle_D_0");  // the animator's first frame replaced the authored sprite
    EXPECT_EQ(ant->Find<AnimationPlayer>()->GetCurrentStateTag(), "idle");
    auto* src = ant->Find<AudioSource>();
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(src->volume, 0.5f);
    EXPECT_TRUE(src->loop);
    ASSERT_NE(Camera::Primary(w), nullptr);
    EXPECT_EQ(Camera::Primary(w)->viewSize, 6.5f);
    EXPECT_TRUE(w.FindObject("IntroScreen")->Find<VideoPlayer>()->IsPlaying());
    // The order shows the timing: openSound starts when its source is enabled, the video's sound
    // only once the video is prepared.
    EXPECT_EQ(TraceTexts(w, "sound"),
              (std::vector<std::string>{"sound openSound on Ant", "sound Intro on IntroScreen"}));
}

TEST_F(MediaManifestTest, BadEntriesNameTheFileTheEntryAndTheKey) {
    struct Case {
        const char* manifest;
        const char* message;  // after the manifest's path and ": "
    };
    // The "%s" is a plain marker that the lambda below replaces, not a printf format. The bool
    // parameter "Flag" is there for the case that compares it with "greater".
    const char* ctl = R"({"controllers": [{"name": "C", "parameters": [{"name": "Flag", "type": "bool"}], %s}]})";
    auto controller = [&](const std::string& body) {
        // Works on a copy, so the marker is still in the template for the next case.
        std::string s = ctl;
        return s.replace(s.find("%s"), 2, body);
    };
    // Each row holds a manifest and the message after the path. An entry is named by section and
    // name, or by index when the name itself is absent, as in "sprites[0]". Some rows sit right at
    // a limit: borders of 6 and 5 make 11 on a sprite 10 wide, and frame 2 of a state with 2
    // frames is one past the last index, 1.
    const std::string cases[][2] = {
        {R"({"sprites": [{"name": "A", "size": [10, 10], "sise": 1}]})", R"(sprites/A: unknown key "sise")"},
        {R"({"sprites": [{"size": [10, 10]}]})", R"(sprites[0]: needs "name")"},
        {R"({"sprites": [{"name": "A", "size": "big"}]})",
         R"(sprites/A: field "size": expected [x, y], got the text "big")"},
        {R"({"sprites": [{"name": "A", "size": [0, 5]}]})",
         R"(sprites/A: field "size": a sprite is at least one pixel wide and high)"},
        {R"({"sprites": [{"name": "A", "size": [1, 1]}, {"name": "A", "size": [1, 1]}]})",
         R"(sprites/A: field "name": another sprite is named "A")"},
        {R"({"sprites": [{"name": "A", "size": [10, 10], "border": [1, 2, 3]}]})",
         R"(sprites/A: field "border": needs four numbers: left, bottom, right, top)"},
        {R"({"sprites": [{"name": "A", "size": [10, 10], "border": [6, 0, 5, 0]}]})",
         R"(sprites/A: field "border": the borders are wider than the sprite)"},
        {R"({"clips": [{"name": "c"}]})", R"(clips/c: needs "length")"},
        {R"({"clips": [{"name": "c", "length": "1"}]})", R"(clips/c: field "length": expected a number, got the text "1")"},
        {R"({"clips": [{"name": "c", "length": 0}]})", R"(clips/c: field "length": a clip lasts longer than 0 seconds)"},
        {R"({"videos": [{"name": "v", "width": 1920, "height": 1080}]})", R"(videos/v: needs "duration")"},
        {R"({"videos": [{"name": "v", "width": 1920.5, "height": 1080, "duration": 1}]})",
         R"(videos/v: field "width": expected an integer, got the number 1920.5)"},
        {R"({"texts": [{"name": "t"}]})", R"(texts/t: a text gives either "file" or "text")"},
        {controller(R"("states": [{"name": "S", "lop": true}])"), R"(controllers/C: field "states[0]": unknown key "lop")"},
        {controller(R"("states": [{"name": "S"}, {"name": "S"}])"),
         R"(controllers/C: field "states[1].name": another state of this layer is named "S")"},
        {controller(R"("states": [{"name": "S", "next": "Nope"}])"),
         R"(controllers/C: field "states[0].next": no state "Nope" in this layer)"},
        {controller(R"("states": [{"name": "S", "loop": true, "next": "S"}])"),
         R"(controllers/C: field "states[0].next": a looping state never ends, so it has no next state)"},
        {controller(R"("states": [{"name": "S", "frames": ["a", "b"], "events": [{"frame": 2, "handler": "H"}]}])"),
         R"(controllers/C: field "states[0].events[0].frame": frame 2 is not among the state's 2 frames)"},
        {controller(R"("states": [{"name": "S", "events": [{"handler": "H"}]}])"),
         R"(controllers/C: field "states[0].events[0]": an event gives either "frame" or "normalizedTime")"},
        {controller(R"("states": [{"name": "S"}], "transitions": [{"to": "T", "conditions": [{"trigger": "Go"}]}])"),
         R"(controllers/C: field "transitions[0].to": no state "T" in this layer)"},
        {controller(R"("states": [{"name": "S"}], "transitions": [{"to": "S", "conditions": [{"trigger": "Go"}]}])"),
         R"(controllers/C: field "transitions[0].conditions[0].trigger": no parameter "Go")"},
        {controller(R"("states": [{"name": "S"}], "transitions": [{"to": "S", "conditions": [{"param": "Flag", "greater": 1}]}])"),
         R"(controllers/C: field "transitions[0].conditions[0].greater": "Flag" is a bool; only numbers compare so)"},
        {controller(R"("states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S"}])"),
         R"(controllers/C: field "transitions[0]": a transition without conditions needs an "exitTime", or it would fire every frame)"},
        {R"({"controllers": [{"name": "C", "parameters": [{"name": "P", "type": "double"}], "states": [{"name": "S"}]}]})",
         R"(controllers/C: field "parameters[0].type": unknown parameter type "double" (float, int, bool, trigger))"},
        {R"({"controllers": [{"name": "C"}]})", R"(controllers/C: a controller needs "states" (or "layers"))"},
    };
    for (auto& [manifest, message] : cases) {
        WriteManifest(manifest);
        // A new world per row, so that assets read before an error cannot clash with the names in
        // the next row.
        World w;
        EXPECT_EQ(LoadError(w), ManifestPath() + ": " + message) << manifest;
    }
}

TEST_F(MediaManifestTest, AMissingTextFileIsAContentError) {
    WriteManifest(R"({"texts": [{"name": "localization", "file": "texts/localization.txt"}]})");
    World w;
    // The manifest gives a relative path, but the message shows it resolved against the content
    // folder, not against "assets" where the manifest lies.
    EXPECT_EQ(LoadError(w), ManifestPath() + R"(: texts/localization: field "file": cannot read )" +
                                 (dir / "texts/localization.txt").string());
}

TEST_F(MediaManifestTest, SceneFieldsNameMissingAssetsAndFrames) {
    // Controllers may come before their sprites; the scene that uses one is
    // where a missing frame shows up.
    WriteManifest(R"({"sprites": [{"name": "Idle_0", "size": [8, 8]}], "clips": [{"name": "openSound", "length": 1}],
      "controllers": [{"name": "Ant", "states": [{"name": "Idle", "frames": ["Idle_0", "Idle_1"]}]}]})");
    World w;
    // Must succeed although frame "Idle_1" has no sprite: a controller's frame names are not
    // checked at this point.
    w.LoadContent(dir);
    // A component is named by its object path and type, so a child gives "A/B:AudioSource".
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"name": "Ant", "components": [{"type": "AnimationPlayer", "controller": "Ant"}]}])",
         R"(scenes/s.json: Ant:AnimationPlayer: field "controller": animation controller "Ant": state "Idle" frame 1 "Idle_1" is not a sprite)"},
        {R"([{"name": "Ant", "components": [{"type": "AnimationPlayer", "controller": "Bee"}]}])",
         R"(scenes/s.json: Ant:AnimationPlayer: field "controller": unknown animation controller "Bee")"},
        {R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "AudioSource", "clip": "closeSound"}]}]}])",
         R"(scenes/s.json: A/B:AudioSource: field "clip": unknown clip "closeSound")"},
        {R"([{"name": "V", "components": [{"type": "VideoPlayer", "audioOutputMode": "Speakers"}]}])",
         R"(scenes/s.json: V:VideoPlayer: field "audioOutputMode": unknown value "Speakers" (None, Direct, AudioSource))"},
        {R"([{"name": "S", "components": [{"type": "SpriteRenderer", "sprite": 3}]}])",
         R"(scenes/s.json: S:SpriteRenderer: field "sprite": expected the name of a sprite, got the number 3)"},
    };
    // One world serves all rows, since each is expected to be rejected in AddSceneDef, before a
    // scene is loaded.
    for (auto& [objects, message] : cases) {
        try {
            w.AddSceneDef(Scene(objects));
            // Reached only if nothing was thrown. Without it, a scene that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "no error for " << objects;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
