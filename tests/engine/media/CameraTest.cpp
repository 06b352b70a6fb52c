/*
 * Checks how a camera maps screen pixels to world points and back, and which camera a world takes
 * as its primary one. The mapping cases run in both directions, so each pair of points tests both
 * functions. Screen x and y count from the bottom left corner, and z is the distance in front of
 * the camera.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/media/Camera.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

TEST(CameraTest, ScreenAndWorldPointsMapBothWays) {
    World w;  // 1920 x 1080
    Object& o = w.CreateObject("Main Camera");
    o.transform.SetPosition({2, 1, -10});
    auto& cam = o.Attach<Camera>();
    cam.viewSize = 6;
    // viewSize is half the height of the view, so the half width is 6 * 16 / 9, about 10.67. One
    // unit is 540 / 6 = 90 pixels; pixel y 810 is 270 above the centre, so 3 units up from 1 gives
    // 4.
    const float halfW = 6 * 1920.f / 1080.f;
    struct Case {
        const char* what;
        Vec3 screen;
        Vec3 world;
    };
    const Case cases[] = {
        {"centre", {960, 540, 0}, {2, 1, -10}},
        {"bottom left", {0, 0, 0}, {2 - halfW, -5, -10}},
        {"top right, 10 in front", {1920, 1080, 10}, {2 + halfW, 7, 0}},
        {"a quarter across", {480, 810, 10}, {2 - halfW / 2, 4, 0}},
    };
    for (auto& c : cases) {
        ExpectNear(cam.ScreenToWorld(c.screen), c.world, c.what);
        ExpectNear(cam.WorldToScreen(c.world), c.screen, c.what);
    }
    ExpectNear(cam.ScreenToWorld(Vec2{960, 540}), {2, 1, -10}, "a 2D point is at the camera's depth");

    // A camera turned by 90 degrees (a shake) turns the view with it.
    o.transform.SetRotation({0, 0, 90});
    // The right edge lies halfW along the camera's own x axis, which now points up in the world.
    ExpectNear(cam.ScreenToWorld(Vec3{1920, 540, 0}), {2, 1 + halfW, -10}, "turned");
    ExpectNear(cam.WorldToScreen({2, 1 + halfW, -10}), {1920, 540, 0}, "turned back");

    // A portrait screen is narrower, not shorter.
    w.GetScreen().width = 1080;
    w.GetScreen().height = 1920;
    EXPECT_NEAR(cam.HalfExtents().x, 6 * 1080.f / 1920.f, 1e-4);
    EXPECT_FLOAT_EQ(cam.HalfExtents().y, 6);
}

TEST(CameraTest, MainIsTheFirstMarkedCameraThatIsOn) {
    World w;
    EXPECT_EQ(Camera::Primary(w), nullptr);
    auto& side = w.CreateObject("SideCamera").Attach<Camera>();
    EXPECT_EQ(Camera::Primary(w), nullptr);  // not marked main
    Object& named = w.CreateObject("Main Camera");
    auto& byName = named.Attach<Camera>();
    // isPrimary was not set here: the object's name is what makes this camera count.
    EXPECT_EQ(Camera::Primary(w), &byName);
    side.isPrimary = true;
    EXPECT_EQ(Camera::Primary(w), &side);  // first in scene order
    side.SetEnabled(false);
    EXPECT_EQ(Camera::Primary(w), &byName);
    named.SetLive(false);
    EXPECT_EQ(Camera::Primary(w), nullptr);
}

}  // namespace
