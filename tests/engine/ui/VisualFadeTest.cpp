/*
 * Checks how a visual's alpha and colour fades run over frames, on game time or real time, and how
 * the faded colour joins the other colour layers. A fade is started with a target and a duration,
 * world steps then move it on, and the tests read back the value and whether it is still running.
 * Frame counts rest on 60 frames a second, so half a second is 30 steps.
 */
#include "engine/ui/Visual.h"

#include "UiTestKit.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

struct FadeCase {
    const char* name;
    bool realTime;
    double timeFactor;
    int frames;
    float alpha;  // after that many frames of a 0.5 s fade from 1 to 0 at 60 fps
    bool stillFading;
};

using VisualFade = uitest::UiWorld;

TEST_F(VisualFade, GameTimeAndRealTimeUnderTimeScales) {
    // The fade lasts 30 frames. After 29 of them 1/30 is left, and at half speed 30 frames bring
    // 0.25 s of game time, which is half the fade.
    const FadeCase cases[] = {
        {"game time, halfway", false, 1, 15, .5f, true},
        {"game time, lands exactly on the last frame", false, 1, 30, 0, false},
        {"game time, one frame short", false, 1, 29, 1.f / 30, true},
        {"game time stands still at time scale 0", false, 0, 60, 1, true},
        {"game time at half speed takes twice as long", false, .5, 30, .5f, true},
        {"real time ignores time scale 0", true, 0, 30, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built per case, apart from the fixture's own world, so one case's time scale does not
        // carry over to the next.
        World world;
        Object& cv = world.CreateObject("Canvas");
        cv.Attach<Canvas>();
        auto& img = world.CreateObject("img", &cv).Attach<Image>();
        world.Step();
        world.SetTimeScale(c.timeFactor);
        img.FadeAlphaTo(0, .5f, c.realTime);
        EXPECT_EQ(img.GetFadeAlpha(), 1) << "the first step comes with the next frame";
        for (int i = 0; i < c.frames; ++i) world.Step();
        EXPECT_NEAR(img.GetFadeAlpha(), c.alpha, 1e-5);
        EXPECT_EQ(img.IsFading(), c.stillFading);
        if (!c.stillFading) {
            EXPECT_EQ(img.GetFadeAlpha(), c.alpha) << "a finished fade is exact";
        }
    }
}

TEST_F(VisualFade, LandsAtOnceWhenItCannotRun) {
    auto& img = ImageBox("img", nullptr, {0, 0}, {10, 10});
    img.FadeAlphaTo(.25f, 0, false);
    EXPECT_EQ(img.GetFadeAlpha(), .25f);
    EXPECT_FALSE(img.IsFading());

    img.GetObject().SetLive(false);
    // The object is not live, so the fade of one second sets its target at once.
    img.FadeAlphaTo(.75f, 1, false);
    EXPECT_EQ(img.GetFadeAlpha(), .75f);
    EXPECT_FALSE(img.IsFading());
}

TEST_F(VisualFade, NewFadeStartsFromWhereTheOldOneWas) {
    auto& img = ImageBox("img", nullptr, {0, 0}, {10, 10});
    img.FadeAlphaTo(0, 1, false);
    for (int i = 0; i < 30; ++i) w.Step();
    ASSERT_NEAR(img.GetFadeAlpha(), .5f, 1e-5);
    img.FadeAlphaTo(1, .5f, false);
    for (int i = 0; i < 15; ++i) w.Step();
    // The second fade starts at 0.5, and half of its 30 frames covers half the way to 1.
    EXPECT_NEAR(img.GetFadeAlpha(), .75f, 1e-5);
    // A fade to where it already is just stops the running one.
    img.FadeAlphaTo(img.GetFadeAlpha(), 1, false);
    EXPECT_FALSE(img.IsFading());
    float now = img.GetFadeAlpha();
    w.Step();
    EXPECT_EQ(img.GetFadeAlpha(), now);
}

TEST_F(VisualFade, DeactivatingFreezesTheFade) {
    auto& img = ImageBox("img", nullptr, {0, 0}, {10, 10});
    img.FadeAlphaTo(0, 1, false);
    for (int i = 0; i < 30; ++i) w.Step();
    img.GetObject().SetLive(false);
    for (int i = 0; i < 60; ++i) w.Step();
    img.GetObject().SetLive(true);
    for (int i = 0; i < 30; ++i) w.Step();
    // Thirty frames took alpha to 0.5. Neither the 60 hidden frames nor the 30 after showing it
    // again move it, so the fade is dropped, not resumed.
    EXPECT_NEAR(img.GetFadeAlpha(), .5f, 1e-5);
    EXPECT_FALSE(img.IsFading());
}

TEST_F(VisualFade, ColourFadeKeepsAlphaAndAllLayersMultiply) {
    auto& img = ImageBox("img", nullptr, {0, 0}, {10, 10});
    img.SetColor({1, .5f, 1, .8f});
    img.FadeAlphaTo(.5f, 0, true);
    img.FadeColorTo({0, 0, 0, 0}, .5f, false, false);
    for (int i = 0; i < 30; ++i) w.Step();
    // The colour went to black, but its target alpha 0 was ignored and the 0.5 of the earlier
    // alpha fade stayed.
    EXPECT_EQ(img.GetFadeColor(), (Color{0, 0, 0, .5f}));
    img.FadeColorTo({1, 1, .5f, 1}, 0, false, false);
    img.SetTint({1, .5f, 1, 1});
    canvasObj->Attach<FadeGroup>().SetAlpha(.5f);
    // Colour, fade and tint multiply per channel: green is 0.5 * 1 * 0.5 = 0.25. The group on the
    // canvas then halves alpha alone, giving 0.8 * 0.5 * 0.5 = 0.2, while GetAlpha leaves the
    // group out.
    Color c = img.GetDrawColor();
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, .25f);
    EXPECT_FLOAT_EQ(c.b, .5f);
    EXPECT_FLOAT_EQ(c.a, .8f * .5f * .5f);
    EXPECT_FLOAT_EQ(img.GetAlpha(), .8f * .5f);
}

}  // namespace
