/*
 * Exercises scene behaviours frame by frame in a headless game: a heap's hotspot switched by the
 * fat ant's sprite frame, a spider's drop trigger, a hotspot that follows the ant's rotation, the
 * flea's cotton wool episode and the pulsing active zones. A test builds a world on its own data
 * directory, either from a few bare objects or from a bundled location, changes a sprite,
 * preference or transform, then steps so that the behaviour can react. Results are read from
 * component state, or from trace lines recorded after a mark, so the mark has to be taken before
 * the steps it measures.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../shell/ShellFixture.h"
#include "adventure/Framework.h"
#include "adventure/Hotspot.h"
#include "adventure/Variables.h"
#include "adventure/player/PlayerCharacter.h"
#include "engine/core/World.h"
#include "engine/media/AnimationController.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "game/goals/GoalsPanel.h"
#include "game/scene/ActiveZone.h"
#include "game/scene/AntHotspot.h"
#include "game/scene/FleaVolume.h"
#include "game/scene/SpiderDropSync.h"
#include "game/scene/TakeKuchka2WhileAntSleep.h"
#include "game/shell/GameEvents.h"

namespace {

using shelltest::DataDir;
using shelltest::Game;

// Provide needs a component as the owner of an answer; this one has no behaviour of its own.
struct Answerer : engine::Component {};

// The prefix is dropped wherever it stands, even twice or at the end, and what remains must be one
// whole int: "+240" gives 240, while a space, trailing letters or a number too large for int give
// none. The sleep range is not applied here, as 201 and 281 come back as numbers too.
TEST(FatAntFrames, OnlyTheDeepSleepNumbersCount) {
    struct Case {
        const char* frame;
        std::optional<int> number;
    } cases[] = {
        {"FatAnt_202", 202},       {"FatAnt_0202", 202}, {"FatAnt_280", 280},   {"FatAnt_201", 201},
        {"FatAnt_281", 281},       {"FatAnt_+240", 240}, {"FatAnt_-5", -5},     {"FatAnt_FatAnt_0240", 240},
        {"0240FatAnt_", 240},      {"FatAnt_", {}},      {"FatAnt_Snore", {}},  {"FatAnt_12x", {}},
        {"FatAnt_ 240", {}},       {"", {}},             {"FatAnt_99999999999", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(game::TakeKuchka2WhileAntSleep::FrameNumber(c.frame), c.number);
    }
}

// A small scene of its own: the fat ant's sprite with no animation, the heap's
// hotspot beside it.
struct FatAntScene {
    DataDir data;
    Game g{data.Path()};
    engine::SpriteRenderer* sprite = nullptr;
    adventure::Hotspot* hotspot = nullptr;

    // The component is attached last, once the sprite and the hotspot it works on exist. Passing
    // false leaves the hotspot's item list empty, so there is nothing for the component to switch.
    explicit FatAntScene(bool withItem = true) {
        engine::Object& ant = g.world->CreateObject("FatAnt");
        sprite = &ant.Attach<engine::SpriteRenderer>();
        engine::Object& spot = g.world->CreateObject("Heap");
        hotspot = &spot.Attach<adventure::Hotspot>();
        if (withItem) hotspot->items.push_back({});
        auto& take = spot.Attach<game::TakeKuchka2WhileAntSleep>();
        take.sleepedAnt = sprite;
        g.Step();
    }
    // Puts up one named frame and steps once so that the component sees it. A missing asset fails
    // here with its name, but the assert leaves just this helper and the calling test goes on.
    void Show(const std::string& frame) {
        sprite->sprite = g.world->Assets().Find<engine::Sprite>(frame);
        ASSERT_TRUE(sprite->sprite) << frame;
        g.Step();
    }
};

// The item's disabled flag holds its last value between readable frames: 240 enables it, "Snore"
// leaves it enabled, 281 disables it, and "Awake_0" leaves it disabled because the text after the
// prefix is not a number as a whole.
TEST(FatAntFrames, AFrameThatIsNoNumberKeepsTheSwitch) {
    FatAntScene s;
    s.Show("FatAnt_0240");
    EXPECT_FALSE(s.hotspot->items[0].disabled);
    s.Show("FatAnt_Snore");
    EXPECT_FALSE(s.hotspot->items[0].disabled);
    s.Show("FatAnt_0281");
    EXPECT_TRUE(s.hotspot->items[0].disabled);
    s.Show("FatAnt_Awake_0");
    EXPECT_TRUE(s.hotspot->items[0].disabled);
}

// The two frames ask for opposite switches, so the component has two occasions to complain, yet
// the log line may appear once.
TEST(FatAntFrames, AHotspotWithoutItemInteractionsIsSaidOnce) {
    FatAntScene s(false);
    s.Show("FatAnt_0240");
    s.Show("FatAnt_0281");
    EXPECT_EQ(s.g.LogCount("TakeKuchka2WhileAntSleep: the hotspot Heap has no item interaction to switch"), 1);
}

// The trigger depends on the sprite shown in the frame, not on a change of sprite: five steps on
// the same key frame must give five triggers.
TEST(SpiderDrop, FiresOnEveryFrameTheKeyFrameShows) {
    DataDir data;
    Game g(data.Path());
    engine::Object& spider = g.world->CreateObject("Spider");
    auto& sprite = spider.Attach<engine::SpriteRenderer>();
    engine::Object& drop = g.world->CreateObject("Drop");
    auto& anim = drop.Attach<engine::AnimationPlayer>();
    anim.SetController(g.world->Assets().Find<engine::AnimationController>("Drop"));
    auto& sync = spider.Attach<game::SpiderDropSync>();
    sync.spiderSprite = &sprite;
    sync.dropAnimator = &anim;
    sprite.sprite = g.world->Assets().Find<engine::Sprite>("SpiderDance1_000");
    g.Step();
    const size_t mark = g.Mark();
    g.Step(5);
    EXPECT_EQ(g.TraceSince(mark, "trigger DropSpider1 on Drop").size(), 5u);
    // The next frame of the same dance is no key frame. The shorter trace text below also catches
    // a trigger meant for another dance number.
    sprite.sprite = g.world->Assets().Find<engine::Sprite>("SpiderDance1_001");
    const size_t quiet = g.Mark();
    g.Step(5);
    EXPECT_TRUE(g.TraceSince(quiet, "trigger DropSpider").empty());
    // The name picks the trigger: idle maps to DropSpider0 and dance 3 to DropSpider3. Case
    // matters, since the lower-case idle name yields null.
    EXPECT_STREQ(game::SpiderDropSync::DropTriggerFor("SPIDER_Idle_000"), "DropSpider0");
    EXPECT_STREQ(game::SpiderDropSync::DropTriggerFor("SpiderDance3_000"), "DropSpider3");
    EXPECT_EQ(game::SpiderDropSync::DropTriggerFor("spider_idle_000"), nullptr);
}

TEST(AntHotspot, TurnsWithTheAnt) {
    DataDir data;
    Game g(data.Path());
    engine::Object& ant = g.world->CreateObject("AntSprite");
    engine::Object& spot = g.world->CreateObject("AntSpot");
    auto& keep = spot.Attach<game::AntHotspot>();
    keep.antTransform = &ant;
    keep.antHotspotTransform = &spot;
    // The two objects are not parent and child, so the 35 degrees can reach the hotspot only
    // through the component.
    ant.transform.SetRotation({0, 0, 35});
    g.Step();
    EXPECT_FLOAT_EQ(spot.transform.Rotation().z, 35);
    keep.antTransform = nullptr;  // the ant gone: the hotspot stays as it was
    ant.transform.SetRotation({0, 0, 0});
    g.Step();
    EXPECT_FLOAT_EQ(spot.transform.Rotation().z, 35);
}

// ------------------------------------------------------------ the flea

// The bundled third location with its tutorial seen, just before the flea's
// 300 s are up.
struct FleaScene {
    DataDir data;
    Game g{data.Path()};
    game::FleaVolume* flea = nullptr;

    // The preferences are written before the location starts, so its components find them on their
    // first frame. With nearlyTime the scene runs 298 s, which leaves about two seconds for a test
    // to set up its obstacle before the episode is due.
    explicit FleaScene(bool haveVata = false, bool nearlyTime = true) {
        g.Prefs().SetInt("IntroWasShowed", 1);
        g.Prefs().SetInt("TutorialWasShowed", 1);
        if (haveVata) g.Prefs().SetInt("AntHaveVata", 1);
        g.StartIn("3_LOCATION");
        g.Step();
        flea = g.world->FindFirst<game::FleaVolume>();
        if (nearlyTime) g.Run(298);
    }
    float Volume() { return g.Obj("hleaHiccupsAS").Find<engine::AudioSource>()->volume; }
};

TEST(FleaVolume, WaitsWhileTheAntShowsAFrameThatIsNotIdle) {
    FleaScene s;
    ASSERT_TRUE(s.flea);
    s.g.Step();
    adventure::PlayerCharacter* ant = adventure::PlayerCharacter::Of(*s.g.world);
    ASSERT_TRUE(ant);
    engine::Object& sprite = s.g.Obj("Sprite");
    // The animation player is switched off first so that it cannot replace the walking frame set
    // on the next line.
    sprite.Find<engine::AnimationPlayer>()->SetEnabled(false);
    sprite.Find<engine::SpriteRenderer>()->sprite = s.g.world->Assets().Find<engine::Sprite>("AntWalkC_0");
    const size_t mark = s.g.Mark();
    // 298 s plus these 4 s passes the 300 s mark, so the episode is due and is held back by the
    // frame alone.
    s.g.Run(4);
    EXPECT_TRUE(s.g.Traced(mark, "cotton wool waits on not idle"));
    EXPECT_FALSE(s.g.Traced(mark, "cotton wool episode"));
    // An empty idle name (a fidget or a jump owns the ant) is in every frame name.
    ant->SetIdleName("");
    s.g.Run(1.1);
    EXPECT_TRUE(s.g.Traced(mark, "cotton wool episode"));
}

TEST(FleaVolume, WaitsWhileTheGoalsPanelIsShown) {
    FleaScene s;
    ASSERT_TRUE(s.flea);
    // Ours answers in place of the bundled goals panel.
    if (auto* panel = s.g.world->FindFirst<game::GoalsPanel>()) panel->SetEnabled(false);
    bool visible = true;
    engine::Object& asker = s.g.world->CreateObject("goals");
    auto& answer = asker.Attach<Answerer>();
    // The lambda holds a reference to the local flag, so setting it to false below changes the
    // answer without providing a new one.
    game::GameEvents::Of(*s.g.world).goalsPanelVisible.Provide(answer, [&visible] { return visible; });
    const size_t mark = s.g.Mark();
    s.g.Run(4);
    EXPECT_TRUE(s.g.Traced(mark, "cotton wool waits on goals panel"));
    EXPECT_FALSE(s.g.Traced(mark, "cotton wool episode"));
    visible = false;
    // The panel no longer blocks, and the overdue episode has to start within 1.1 s rather than
    // after another full wait.
    s.g.Run(1.1);
    EXPECT_TRUE(s.g.Traced(mark, "cotton wool episode"));
}

TEST(FleaVolume, CottonWoolAlreadyInNeverPlaysTheEpisode) {
    FleaScene s(true, false);
    ASSERT_TRUE(s.flea);
    const size_t mark = s.g.Mark();
    // Starting from zero, 310 s runs past the time at which the episode would be due. Neither a
    // waiting line nor the episode may be traced, and the hiccup volume must stand at 0.3 * 0.9 =
    // 0.27.
    s.g.Run(310);
    EXPECT_FALSE(s.g.Traced(mark, "cotton wool"));
    EXPECT_FALSE(s.g.Traced(mark, "sound antVataSound"));
    EXPECT_NEAR(s.Volume(), 0.3f * 0.9f, 1e-5);
}

TEST(FleaVolume, AFleaCuredInTheDefinitionsIsGone) {
    FleaScene s(false, false);
    ASSERT_TRUE(s.flea);
    // The flag is set through the variable definitions while the preference is still absent.
    // Within two frames the flea must write AntHaveVata itself and take its object out of the
    // scene.
    s.g.Fw().Globals().Define({10, "FleaCured", true});
    s.g.Step(2);
    EXPECT_EQ(s.g.Prefs().GetInt("AntHaveVata", 0), 1);
    EXPECT_FALSE(s.g.Obj("Flea").LiveSelf());
}

// ------------------------------------------------------------ active zones

TEST(ActiveZone, PulsesAndAZoneWithoutSizeDoesNot) {
    DataDir data;
    Game g(data.Path());
    engine::Object& o = g.world->CreateObject("zone");
    o.Attach<engine::SpriteRenderer>();
    auto& zone = o.Attach<game::ActiveZone>();
    g.Step();
    // The pulse is started by handler name; attaching the component and stepping is not what the
    // test relies on.
    o.CallHandler("ScaleAnimation");
    g.Run(2);
    EXPECT_LT(o.transform.Scale().x, 1.f);
    EXPECT_GT(o.transform.Scale().x, 0.85f);
    EXPECT_FLOAT_EQ(o.transform.Scale().x, o.transform.Scale().y);
    g.Run(4);  // past 0.8: it grows again
    // Shrinking may overshoot the turning point by one small step: 0.05 / 60 is about 0.00083, so
    // anything down to roughly 0.79917 passes.
    EXPECT_GE(o.transform.Scale().x, 0.8f - 0.05f / 60);
    g.Run(4);
    EXPECT_GT(o.transform.Scale().x, 0.9f);
    // No frame of rest at either turn: grown back, it shrinks in the same frame.
    for (int frame = 0; frame < 600; ++frame) {
        const float before = o.transform.Scale().x;
        g.Step();
        // The comparison is exact, so a single frame without movement at a turn fails, and the
        // assert stops the loop at that frame.
        ASSERT_NE(o.transform.Scale().x, before) << "frame " << frame;
    }
    // Pushed out of both ranges (one axis above its start, one far below),
    // it takes no step and waits instead of spinning, then carries on.
    o.transform.SetScale({1.5f, 0.5f, 1});
    g.Run(1);
    EXPECT_FLOAT_EQ(o.transform.Scale().x, 1.5f);
    // Back between 0.8 and 1 on both axes, the pulse resumes without another call to the handler.
    o.transform.SetScale({0.9f, 0.9f, 1});
    g.Step(2);
    EXPECT_NE(o.transform.Scale().x, 0.9f);

    engine::Object& flat = g.world->CreateObject("flat");
    // Width zero with height 1: the pulse must leave the height untouched instead of working from
    // a start scale of zero.
    flat.transform.SetScale({0, 1, 1});
    flat.Attach<engine::SpriteRenderer>();
    flat.Attach<game::ActiveZone>();
    g.Step();
    flat.CallHandler("ScaleAnimation");
    g.Run(1);
    EXPECT_FLOAT_EQ(flat.transform.Scale().y, 1.f);
    // Pulsing changes the scale of the first zone but never raised its alpha.
    EXPECT_EQ(zone.Alpha(), 0.f);
}

// A missing preference counts as on. Once the key is there, the integer 1 alone reads as on: 0, 2
// and -1 are off, and so is a 1 stored as a float. The setter has to write that integer form.
TEST(ActiveZone, ThePreferenceReadsOnOnlyForOne) {
    DataDir data;
    Game g(data.Path());
    engine::World& w = *g.world;
    EXPECT_TRUE(game::ActiveZone::ActiveZoneEnabled(w));
    for (int v : {0, 2, -1}) {
        g.Prefs().SetInt("ActiveZoneEnabled", v);
        EXPECT_FALSE(game::ActiveZone::ActiveZoneEnabled(w)) << v;
    }
    g.Prefs().SetFloat("ActiveZoneEnabled", 1);
    EXPECT_FALSE(game::ActiveZone::ActiveZoneEnabled(w)) << "a float is not the flag";
    game::ActiveZone::SetActiveZoneEnabled(w, true);
    EXPECT_EQ(g.Prefs().GetInt("ActiveZoneEnabled", 0), 1);
}

}  // namespace
