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

}  // namespace
