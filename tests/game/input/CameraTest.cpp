/*
 * Checks how the scene camera moves and sizes itself: the idle sway, the size chosen from the
 * screen's shape, and pinch zoom. The sway is first tested as a plain step function with its own
 * offset and direction, then in a running location, where the main camera passes the offset on as
 * its shake displacement. The zoom tests feed queued touches frame by frame and read the attached
 * camera's size.
 */
#include <gtest/gtest.h>

#include "adventure/Inventory.h"
#include "adventure/camera/MainCamera.h"
#include "engine/media/Camera.h"
#include "game/input/CameraSizeController.h"
#include "game/input/MoveCamera.h"
#include "game/input/PinchToZoom.h"
#include "game/inventory/BarFixture.h"

namespace {

using bartest::BarGame;
using game::MoveCamera;

// One step of the sway with the defaults: k 0.05, amplitude 1, steps between
// 0.1 and 0.25 of k.
TEST(CameraSway, OneStepAsWritten) {
    // The step is k times the room left to the end, held between the two bounds. At -0.8 the room
    // is 0.2, so the step is 0.05 * 0.2 = 0.01. At 0 the room of 1 is capped to 0.25, giving
    // 0.0125; at -0.95 the room of 0.05 is raised to 0.1, giving 0.005.
    struct Case {
        float o;
        bool up;
        bool stop;
        float after;
        bool upAfter;
    } cases[] = {
        {0, false, false, -0.0125f, false},      // full speed at the centre
        {0, true, false, 0.0125f, true},
        {0.5f, false, false, 0.4875f, false},
        {-0.8f, false, false, -0.81f, false},    // between the bounds: A - |o|
        {-0.95f, false, false, -0.955f, false},  // slowest near the ends
        {1, false, false, 1.005f, false},        // a step of 0 counts as upwards
        {-1.02f, false, false, -1.0185f, true},  // past the end: turn and pull back inside
        {1.02f, true, false, 1.0185f, false},
        {1.02f, false, false, 1.0185f, false},   // already on its way down
        {0.01f, false, true, 0, false},          // stopping: rests at the centre
        {0, true, true, 0, true},
        {0.5f, false, true, 0.4875f, false},     // stopping, but not there yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.o) + (c.up ? " up" : " down") + (c.stop ? " stopping" : ""));
        // SwayStep may turn the direction round in place, so it gets a copy and the case stays as
        // written.
        bool up = c.up;
        EXPECT_NEAR(MoveCamera::SwayStep(c.o, up, c.stop, 0.05f, 1, 0.25f, 0.1f), c.after, 1e-6);
        EXPECT_EQ(up, c.upAfter);
    }
}

TEST(CameraSway, SwingsJustPastBothEndsAtBoundedSpeeds) {
    float o = 0;
    bool up = false;
    float lowest = 0, highest = 0;
    int turns = 0;
    // Even at the slowest step of 0.005 a swing of 2 takes about 400 frames, so 2000 frames leave
    // room for the four turns asked for below.
    for (int frame = 0; frame < 2000; ++frame) {
        const bool wasUp = up;
        const float next = MoveCamera::SwayStep(o, up, false, 0.05f, 1, 0.25f, 0.1f);
        const float step = std::fabs(next - o);
        // Steps taken from beyond an end are left out, since the turn moves less than the lower
        // bound: 0.0015 in the table above.
        if (std::fabs(o) <= 1) {
            EXPECT_LE(step, 0.0125f + 1e-6f) << frame;
            EXPECT_GE(step, 0.005f - 1e-6f) << frame;
        }
        turns += wasUp != up;
        o = next;
        lowest = std::min(lowest, o);
        highest = std::max(highest, o);
    }
    EXPECT_GE(turns, 4);
    EXPECT_LT(lowest, -1);
    EXPECT_GT(lowest, -1.02f);
    EXPECT_GT(highest, 1);
    EXPECT_LT(highest, 1.02f);
}

TEST(CameraSway, TheMainCameraSwaysFromTheStartAndTheOtherShakeOnlyMovesUpAndDown) {
    BarGame g("5_LOCATION");
    auto& cam = g.One<adventure::MainCamera>();
    EXPECT_EQ(cam.ShakeEffectId(), static_cast<int>(game::GameShake::UpDownSlowly));
    EXPECT_FLOAT_EQ(cam.ShakeStartIntensity(), 0.05f);
    g.Step(10);
    // Ten frames here and one already taken when the fixture was ready make eleven steps. The
    // offset of 0.1375 is still far from 0.75, where steps start to shrink.
    EXPECT_NEAR(cam.moveCameraOffset, -0.0125f * 11, 1e-4);
    EXPECT_FLOAT_EQ(cam.ShakeDisplacement().y, cam.moveCameraOffset);

    cam.Shake(1, 10, static_cast<int>(game::GameShake::UpDownShake));
    for (int i = 0; i < 5; ++i) {
        g.Step();
        const engine::Vec3 d = cam.ShakeDisplacement();
        EXPECT_EQ(d.x, 0);
        EXPECT_LE(std::fabs(d.y), 0.5f);
    }
}

TEST(CameraSway, WithoutAnySwayComponentTheEffectMovesNothing) {
    BarGame g("5_LOCATION");
    g.world->Destroy(*g.world->FindFirst<MoveCamera>());
    // Lets the removal take effect before the shake is started again without the component.
    g.Step();
    auto& cam = g.One<adventure::MainCamera>();
    cam.Shake(0.05f, 100, static_cast<int>(game::GameShake::UpDownSlowly));
    g.Step(5);
    EXPECT_EQ(cam.ShakeDisplacement(), (engine::Vec3{}));
}

// A square screen counts as not wider, so it gets 9, and a single pixel more in width gives 11.
TEST(CameraSize, FollowsOnlyWhetherTheScreenIsWiderThanTall) {
    struct Case {
        int w, h;
        float size;
    } cases[] = {{1920, 1080, 11}, {1080, 1920, 9}, {1000, 1000, 9}, {1001, 1000, 11}, {0, 1080, 9}, {1920, 0, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(game::CameraSizeController::SizeFor(c.w, c.h), c.size) << c.w << "x" << c.h;
}

// Two fingers apart by 100 more pixels in a frame: 1 less size at 0.01 a pixel.
TEST(PinchZoom, SpreadingZoomsInWithinItsBoundsAndADragOrTheBarStopsIt) {
    BarGame g("5_LOCATION");
    auto& pinch = g.One<game::PinchToZoom>();
    pinch.orthoZoomSpeed = 0.01f;
    pinch.minCameraSize = 3;
    auto& camA = *g.Obj("SceneCameraA").Find<engine::Camera>();
    // Attaching another camera first makes the return to camA a real change, which picks up the
    // size written in between.
    g.Obj("Main Camera").Find<adventure::MainCamera>()->SetAttachedCamera(g.Obj("SceneCameraB").Find<engine::Camera>());
    g.Step();
    camA.viewSize = 6;  // a camera of that own size, taken when it is attached
    g.Obj("Main Camera").Find<adventure::MainCamera>()->SetAttachedCamera(&camA);
    g.Step();
    ASSERT_FLOAT_EQ(pinch.cachedCameraSize, 6);
    // From 300 px apart to 300 + `by`, about the same middle.
    auto spread = [&](float by) {
        auto& in = g.world->GetInput();
        // When closing, the wider gap comes first so that the fingers never cross: -800 goes from
        // 1100 px to 300.
        const float from = by < 0 ? 300 - by : 300, to = from + by;
        in.QueueTouches({{950 - from / 2, 500}, {950 + from / 2, 500}});
        g.Step();
        in.QueueTouches({{950 - to / 2, 500}, {950 + to / 2, 500}});
        g.Step();
        // Lifting both fingers ends the gesture, so the next spread is not measured against this
        // one's gap.
        in.QueueTouches({});
        g.Step();
    };
    spread(100);
    EXPECT_NEAR(camA.viewSize, 5, 1e-4);
    // 500 px would take off 5 and reach 0; the lower bound stops it at 3.
    spread(500);
    EXPECT_FLOAT_EQ(camA.viewSize, 3);
    // Closing by 800 px would add 8 and reach 11; the size taken at attachment, 6, is the ceiling.
    spread(-800);
    EXPECT_FLOAT_EQ(camA.viewSize, 6);

    g.Fw().GetInventory().Add(10);
    g.Fw().GetInventory().SetDragState(adventure::DragState::InventoryDrag);
    // Without the drag this would bring the size down to 5.
    spread(100);
    EXPECT_FLOAT_EQ(camA.viewSize, 6);
}

}  // namespace
