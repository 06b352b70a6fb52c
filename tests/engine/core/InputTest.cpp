#include <gtest/gtest.h>

#include <functional>
#include <string>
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

// What one frame reads: the primary button, a key, a named button, the
// wheel and the first touch.
std::string Reads(Input& in) {
    in.BeginFrame();
    std::string s;
    auto add = [&](bool on, const std::string& what) {
        if (on) s += (s.empty() ? "" : " ") + what;
    };
    add(in.PointerPressed(0), "down");
    add(in.PointerHeld(0), "held");
    add(in.PointerReleased(0), "up");
    add(in.KeyPressed("K"), "K-down");
    add(in.KeyHeld("K"), "K-held");
    add(in.KeyReleased("K"), "K-up");
    add(in.ButtonPressed("B"), "B-down");
    add(in.ButtonHeld("B"), "B-held");
    add(in.ButtonReleased("B"), "B-up");
    add(!(in.ScrollDelta() == Vec2{}), "wheel");
    if (in.TouchCount() > 0) {
        const engine::Touch& t = in.Touches()[0];
        const char* phases[] = {"began", "moved", "stationary", "ended"};
        add(true, std::string("touch ") + phases[static_cast<int>(t.phase)]);
        add(!(t.deltaPosition == Vec2{}), "moving");
    }
    return s.empty() ? "-" : s;
}

// Frames with nothing queued read as the frame before them did, less what
// lasts one frame only: a press, a release, the wheel, a finger landing,
// moving or lifting.
TEST(InputFrames, WhatLastsOneFrameEndsInTheQuietFramesAfterIt) {
    using Queue = std::function<void(Input&)>;
    struct Step {
        Queue queue;  // null: a frame with nothing queued
        const char* reads;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"a press and a release",
         {{[](Input& in) { in.QueuePointerButton(0, true); }, "down held"},
          {nullptr, "held"},
          {nullptr, "held"},
          {[](Input& in) { in.QueuePointerButton(0, false); }, "up"},
          {nullptr, "-"},
          {nullptr, "-"}}},
        {"a key tap", {{[](Input& in) { in.QueueKeyTap("K"); }, "K-down K-held"}, {nullptr, "K-up"}, {nullptr, "-"}}},
        {"a named button",
         {{[](Input& in) { in.QueueButton("B", true); }, "B-down B-held"},
          {nullptr, "B-held"},
          {[](Input& in) { in.QueueButton("B", false); }, "B-up"},
          {nullptr, "-"}}},
        {"the wheel", {{[](Input& in) { in.QueueScroll({0, 1}); }, "wheel"}, {nullptr, "-"}, {nullptr, "-"}}},
        {"a finger",
         {{[](Input& in) { in.QueueTouches({{10, 10}}); }, "down held touch began"},
          {nullptr, "held touch stationary"},
          {nullptr, "held touch stationary"},
          {[](Input& in) { in.QueueTouches({{20, 10}}); }, "held touch moved moving"},
          {nullptr, "held touch stationary"},
          {[](Input& in) { in.QueueTouches({}); }, "up touch ended"},
          {nullptr, "-"},
          {nullptr, "-"}}},
    };
    for (const Case& c : cases) {
        Input in;
        EXPECT_EQ(Reads(in), "-") << c.what;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            if (c.steps[i].queue) c.steps[i].queue(in);
            EXPECT_EQ(Reads(in), c.steps[i].reads) << c.what << ", frame " << i + 1;
        }
    }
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
