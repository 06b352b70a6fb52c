#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"

namespace {

using engine::Input;
using engine::Vec2;

struct Seen {
    bool down, held, up;
    Vec2 at;
};

Seen Frame(Input& in) {
    in.BeginFrame();
    return {in.PointerPressed(0), in.PointerHeld(0), in.PointerReleased(0), in.MousePosition()};
}

// A finger works the primary button where it is: down when it lands, held
// while it stays (and follows it), up when the last of it lifts.
TEST(InputTouches, TheFirstFingerWorksThePrimaryButton) {
    Input in;
    in.QueueTouches({{100, 200}});
    Seen landed = Frame(in);
    EXPECT_TRUE(landed.down && landed.held && !landed.up);
    EXPECT_EQ(landed.at, (Vec2{100, 200}));

    in.QueueTouches({{150, 220}, {600, 600}});  // a second finger changes nothing
    Seen moved = Frame(in);
    EXPECT_TRUE(!moved.down && moved.held && !moved.up);
    EXPECT_EQ(moved.at, (Vec2{150, 220}));

    in.QueueTouches({});
    Seen lifted = Frame(in);
    EXPECT_TRUE(!lifted.down && !lifted.held && lifted.up);
    EXPECT_EQ(lifted.at, (Vec2{150, 220}));

    Seen after = Frame(in);
    EXPECT_TRUE(!after.down && !after.held && !after.up);
}

TEST(InputTouches, AMouseButtonHeldAlreadyIsNotPressedAgain) {
    Input in;
    in.QueuePointerButton(0, true);
    EXPECT_TRUE(Frame(in).down);
    in.QueueTouches({{10, 10}});
    Seen s = Frame(in);
    EXPECT_FALSE(s.down);
    EXPECT_TRUE(s.held);
}

// The wheel's turns in one frame add up, and last that frame only.
TEST(InputScroll, TurnsOfAFrameAddUpAndLastOneFrame) {
    Input in;
    in.BeginFrame();
    EXPECT_EQ(in.ScrollDelta(), Vec2{});
    in.QueueScroll({0, -1});
    in.QueueScroll({0.5f, -1.25f});
    in.BeginFrame();
    EXPECT_EQ(in.ScrollDelta(), (Vec2{0.5f, -2.25f}));
    in.BeginFrame();
    EXPECT_EQ(in.ScrollDelta(), Vec2{});
}

// Held by a modal, the game reads nothing from that moment on; what is
// pressed or released meanwhile never shows as a press or a release, and a
// key still down when the hold ends only reads as held.
TEST(InputHeldByModal, TheGameReadsNothingAndNoPressOutlivesTheHold) {
    Input in;
    in.QueuePointerMove({100, 100});
    in.QueueKey("Space", true);
    in.BeginFrame();
    ASSERT_TRUE(in.KeyPressed("Space"));

    in.SetHeldByModal(true);
    EXPECT_FALSE(in.KeyPressed("Space")) << "already in the frame it begins";
    EXPECT_FALSE(in.KeyHeld("Space"));

    in.QueueKeyTap("Escape");
    in.QueueButton("InteractionA", true);
    in.QueuePointerMove({500, 500});
    in.QueuePointerButton(0, true);
    in.QueueKey("Space", false);
    in.QueueKey("R", true);
    in.BeginFrame();
    EXPECT_FALSE(in.KeyPressed("Escape"));
    EXPECT_FALSE(in.ButtonPressed("InteractionA"));
    EXPECT_FALSE(in.PointerPressed(0));
    EXPECT_FALSE(in.KeyReleased("Space"));
    EXPECT_FALSE(in.AnyKeyDown());
    EXPECT_EQ(in.MousePosition(), (Vec2{100, 100}));
    in.QueueTouches({{10, 10}});
    in.QueueScroll({0, -2});
    in.BeginFrame();
    EXPECT_EQ(in.ScrollDelta(), Vec2{});
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_TRUE(in.Touches().empty());
    EXPECT_FALSE(in.PointerPressed(0));

    in.SetHeldByModal(false);  // within the frame: its presses stay the modal's
    EXPECT_EQ(in.ScrollDelta(), Vec2{}) << "nor does its wheel";
    EXPECT_FALSE(in.KeyPressed("R"));
    EXPECT_TRUE(in.KeyHeld("R"));
    EXPECT_FALSE(in.KeyHeld("Space"));
    EXPECT_FALSE(in.KeyReleased("Space"));
    EXPECT_TRUE(in.PointerHeld(0));
    EXPECT_FALSE(in.PointerPressed(0));
    EXPECT_EQ(in.TouchCount(), 1);
    EXPECT_NE(in.Touches()[0].phase, engine::Touch::Phase::Began);
    EXPECT_EQ(in.MousePosition(), (Vec2{10, 10}));

    in.BeginFrame();
    EXPECT_FALSE(in.KeyPressed("R"));
    EXPECT_FALSE(in.KeyPressed("Escape"));
    in.QueueKeyTap("Escape");
    in.BeginFrame();
    EXPECT_TRUE(in.KeyPressed("Escape")) << "a press after the hold is a press";
}

}  // namespace
