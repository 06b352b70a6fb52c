/*
 * Checks how the main camera copies the position, roll and view size of the scene camera attached
 * to it, and how a shake is laid over that view. The tests step the world by hand and compare the
 * main camera's object with the place it should have without a shake. A shake carries an intensity
 * that falls to zero over its duration, and an effect number that selects the function which turns
 * the intensity into displacement and roll. Games can register further effects under free numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adventure/Framework.h"
#include "adventure/Register.h"
#include "adventure/camera/MainCamera.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"

using adventure::MainCamera;
using engine::Vec3;

namespace {

// Two scene cameras and the framework's main camera following the first.
struct View {
    // The world owns the objects and components; the pointers below just refer into it and are
    // valid as long as this View lives.
    engine::World w;
    engine::Camera* a = nullptr;
    engine::Camera* b = nullptr;
    engine::Camera* own = nullptr;
    MainCamera* main = nullptr;

    // The seed reaches the world before anything else is created. Camera A is attached from the
    // start, so an undisturbed view is at (10, 5, -10) with size 6, the values the tests compare
    // against.
    explicit View(uint64_t seed = 1) : w(Settings(seed)) {
        adventure::RegisterAdventure(w);
        a = &Cam("SceneCameraA", {10, 5, -10}, 6);
        b = &Cam("SceneCameraB", {-3, 2, -10}, 4);
        engine::Object& m = w.CreateObject("Main Camera");
        own = &m.Attach<engine::Camera>();
        main = &m.Attach<MainCamera>();
        main->SetAttachedCamera(a);
    }
    static engine::WorldSettings Settings(uint64_t seed) {
        engine::WorldSettings s;
        s.seed = seed;
        return s;
    }
    engine::Camera& Cam(const char* name, Vec3 at, float size) {
        engine::Object& o = w.CreateObject(name);
        o.transform.SetPosition(at);
        auto& c = o.Attach<engine::Camera>();
        c.viewSize = size;
        return c;
    }
    Vec3 At() const { return main->GetObject().Position(); }
    float Roll() const { return main->GetObject().transform.Rotation().z; }
};

}  // namespace

TEST(MainCamera, FollowsItsAttachedCameraAndItsSize) {
    View v;
    v.w.Step();
    EXPECT_EQ(v.At(), (Vec3{10, 5, -10}));
    EXPECT_EQ(v.own->viewSize, 6);

    v.a->viewSize = 3.5f;  // a pinch on the scene camera
    v.a->GetObject().transform.SetRotation({v.a->GetObject().transform.Rotation().x, v.a->GetObject().transform.Rotation().y, 4});
    v.w.Step();
    EXPECT_EQ(v.own->viewSize, 3.5f);
    EXPECT_EQ(v.Roll(), 4);

    v.main->SetAttachedCamera(v.b);
    v.w.Step();
    EXPECT_EQ(v.At(), (Vec3{-3, 2, -10}));
    EXPECT_EQ(v.own->viewSize, 4);
    // The roll of 4 belonged to camera A. Camera B is not rotated, so nothing of the old view may
    // remain after the switch.
    EXPECT_EQ(v.Roll(), 0);

    // Without an attached camera it stays where it was put, and a shake comes
    // back to exactly there.
    v.main->SetAttachedCamera(nullptr);
    v.main->GetObject().SetPosition({1, 1, -10});
    // The arguments are intensity, duration and effect. Half a second is 30 frames: after 10 the
    // view is still off its place, after 40 the shake is over.
    v.main->Shake(1, 0.5f, 2);
    for (int i = 0; i < 10; ++i) v.w.Step();
    EXPECT_NE(v.At(), (Vec3{1, 1, -10}));
    for (int i = 0; i < 30; ++i) v.w.Step();
    EXPECT_FALSE(v.main->IsShaking());
    EXPECT_EQ(v.At(), (Vec3{1, 1, -10}));
    EXPECT_EQ(v.Roll(), 0);

    // Clicks reach the world through the main camera's view.
    v.main->SetAttachedCamera(v.a);
    v.w.Step();
    // A view centred on camera A must map the middle of the screen, (960, 540), to that camera's x
    // and y.
    Vec3 centre = adventure::Framework::Of(v.w).ScreenToWorld({960, 540});
    EXPECT_NEAR(centre.x, 10, 1e-4);
    EXPECT_NEAR(centre.y, 5, 1e-4);
}

TEST(MainCamera, ASequenceMovesTheViewToAnotherCameraByName) {
    View v;
    v.main->GetObject().CallHandler("SetAttachedCamera", engine::HandlerArg::Text("SceneCameraB"));
    v.w.Step();
    EXPECT_EQ(v.main->AttachedCamera(), v.b);
    EXPECT_EQ(v.At(), (Vec3{-3, 2, -10}));
    v.main->GetObject().CallHandler("SetAttachedCamera", engine::HandlerArg::Text("Nowhere"));
    EXPECT_EQ(v.main->AttachedCamera(), v.b) << "no camera there: the view stays";
}

TEST(MainCameraShake, ShakeStartsAfreshAndStopLeavesTheIntensity) {
    View v;
    v.w.Run(1);
    v.main->Shake(0.8f, 4, 2);
    for (int i = 0; i < 5; ++i) v.w.Step();
    v.main->StopShaking();
    EXPECT_TRUE(v.main->shouldStopShaking);
    EXPECT_EQ(v.main->ShakeDisplacement(), (Vec3{}));
    EXPECT_EQ(v.main->ShakeRotation(), 0);
    const float k = v.main->ShakeIntensity();
    // Five frames of a four-second shake take away only about a fiftieth: 0.8 * (1 - 0.083 / 4) is
    // roughly 0.78. Stopping must not cut the intensity to zero.
    EXPECT_GT(k, 0.7f);
    // The framework's own effects keep still once stopped, while the
    // intensity goes on falling.
    for (int i = 0; i < 5; ++i) {
        v.w.Step();
        EXPECT_EQ(v.At(), (Vec3{10, 5, -10}));
        EXPECT_EQ(v.Roll(), 0);
    }
    EXPECT_LT(v.main->ShakeIntensity(), k);

    // Leftovers are planted here so that the next Shake has something to clear; without them the
    // zero checks would pass even if it cleared nothing.
    v.main->SetShakeDisplacement({1, 2, 0});
    v.main->SetShakeRotation(3);
    v.main->Shake(0.5f, 2, 1);
    EXPECT_FALSE(v.main->shouldStopShaking);
    EXPECT_EQ(v.main->ShakeDisplacement(), (Vec3{}));
    EXPECT_EQ(v.main->ShakeRotation(), 0);
    EXPECT_EQ(v.main->ShakeEffectId(), 1);
    EXPECT_EQ(v.main->ShakeDuration(), 2);
    EXPECT_EQ(v.main->ShakeStartTime(), v.w.GetTime().time);
    EXPECT_EQ(v.main->ShakeIntensity(), 0.5f);
    EXPECT_EQ(v.main->ShakeStartIntensity(), 0.5f);
}

TEST(MainCameraShake, IntensityFallsLinearlyAndEachEffectMovesOnlyWhatItShould) {
    const struct {
        int effect;
        bool moves, turns;
    } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}};
    for (auto& c : cases) {
        View v;
        v.w.Step();
        v.main->Shake(2, 1, c.effect);
        const double start = v.w.GetTime().time;
        bool moved = false, turned = false;
        while (v.main->IsShaking()) {
            // Read before the step, because the step displaces the view with the old intensity and
            // lowers it as well. Comparing with the lower value afterwards could fail for a
            // correct shake.
            const float k = v.main->ShakeIntensity();  // what this frame's step uses
            v.w.Step();
            const double elapsed = v.w.GetTime().time - start;
            // With intensity 2 over one second, 1.5 is left after a quarter of a second. The
            // maximum keeps the expected value from going negative on the last frame, which may
            // run past the end.
            EXPECT_NEAR(v.main->ShakeIntensity(), std::max(0.0, 2 * (1 - elapsed)), 1e-5) << c.effect;
            Vec3 d = v.At() - Vec3{10, 5, -10};
            EXPECT_LE(std::hypot(d.x, d.y), k + 1e-5) << c.effect;
            EXPECT_EQ(d.z, 0) << c.effect;
            EXPECT_LE(std::fabs(v.Roll()), k * v.main->rotationPerIntensity + 1e-5) << c.effect;
            moved |= d.x != 0 || d.y != 0;
            turned |= v.Roll() != 0;
            // Ends the test if the shake never stops; otherwise the loop would run for ever.
            ASSERT_LT(elapsed, 1.5) << c.effect;
        }
        EXPECT_EQ(moved, c.moves) << c.effect;
        EXPECT_EQ(turned, c.turns) << c.effect;
        // The end is noticed on a frame, so it may be up to one frame away from the full second.
        EXPECT_NEAR(v.w.GetTime().time - start, 1, 1.0 / 60 + 1e-9) << c.effect;
        EXPECT_EQ(v.At(), (Vec3{10, 5, -10})) << c.effect;
        EXPECT_EQ(v.Roll(), 0) << c.effect;
    }
}

TEST(MainCameraShake, TheSameSeedShakesTheSameWay) {
    auto run = [](uint64_t seed) {
        View v(seed);
        v.main->Shake(1, 1, 2);
        std::vector<float> seen;
        for (int i = 0; i < 20; ++i) {
            v.w.Step();
            seen.push_back(v.At().x);
            seen.push_back(v.At().y);
            seen.push_back(v.Roll());
        }
        return seen;
    };
    // Two worlds with the same seed must agree in every position and roll over 20 frames, which
    // holds only while the shake draws its randomness from the seeded world.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(MainCameraShake, GameEffectsStepWithTheSwayFieldsAndUnknownOnesStayStill) {
    View v;
    // Number 2 is already taken by a built-in effect, so registering it is refused.
    EXPECT_FALSE(MainCamera::RegisterShakeEffect(v.w, 2, [](MainCamera&, float) {}));
    // A drift upwards by the intensity each update, gliding home once stopped.
    std::vector<float> ks;
    EXPECT_TRUE(MainCamera::RegisterShakeEffect(v.w, 3, [&ks](MainCamera& cam, float k) {
        ks.push_back(k);
        if (cam.shouldStopShaking)
            cam.moveCameraOffset = 0;
        else
            cam.moveCameraOffset += k;
        cam.isMoveUp = true;
        cam.SetShakeDisplacement({0, cam.moveCameraOffset, 0});
    }));
    // One that falls back on the framework's own shake.
    EXPECT_TRUE(MainCamera::RegisterShakeEffect(v.w, 4, [](MainCamera& cam, float k) { cam.ApplyBuiltInShake(0, k); }));

    v.main->Shake(0.05f, 100000, 3);
    for (int i = 0; i < 4; ++i) v.w.Step();
    ASSERT_EQ(ks.size(), 4u);
    EXPECT_FLOAT_EQ(ks[0], 0.05f);
    // Four updates of 0.05 add up to 0.2, which lifts the view from 5 to 5.2.
    EXPECT_NEAR(v.main->moveCameraOffset, 0.2, 1e-5);  // practically constant over such a duration
    EXPECT_TRUE(v.main->isMoveUp);
    EXPECT_NEAR(v.At().y, 5.2, 1e-5);
    v.main->StopShaking();
    // The effect sees shouldStopShaking, sets its offset to 0 and so brings the view home in a
    // single step.
    v.w.Step();
    EXPECT_EQ(ks.size(), 5u);  // the effect still steps, and decides itself
    EXPECT_EQ(v.At(), (Vec3{10, 5, -10}));

    v.main->Shake(1, 1, 4);
    v.w.Step();
    EXPECT_NE(v.At(), (Vec3{10, 5, -10}));

    const size_t warnings = v.w.GetLog().Lines().size();
    v.main->Shake(1, 1, 9);
    for (int i = 0; i < 5; ++i) v.w.Step();
    EXPECT_EQ(v.At(), (Vec3{10, 5, -10}));
    // Five frames with an unknown effect add one line to the log, not one a frame.
    EXPECT_EQ(v.w.GetLog().Lines().size(), warnings + 1);
    EXPECT_NE(v.w.GetLog().Lines().back().text.find("no shake effect 9"), std::string::npos);
}
