/*
 * Checks how the credits end when there is no music. Each test builds a small set of credits in a
 * started location, lets game time run and reads the trace; the first also reads the log, the
 * preferences and the block's pivot. The pivot's height sets how long the roll lasts, because it
 * falls to 0 at a fixed rate after the wait.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "game/shell/PausePanel.h"
#include "game/shell/TitlesSceneController.h"

namespace {

using shelltest::DataDir;
using shelltest::Game;

// Credits made in code in a location: a block starting at `pivot`, a
// background, and no music.
struct Credits {
    // The folder is declared first, so it outlives the game that uses it.
    DataDir data;
    Game g{data.Path()};
    engine::LayoutRect* block = nullptr;
    engine::Image* bg = nullptr;

    explicit Credits(float pivot) {
        g.Prefs().SetInt("IntroWasShowed", 1);
        g.StartIn("2_LOCATION");
        g.Step();
        engine::Object& canvas = g.world->CreateObject("creditsCanvas");
        engine::Object& b = g.world->CreateObject("block", &canvas);
        block = &b.Attach<engine::LayoutRect>();
        block->SetPivot({0.5f, pivot});
        engine::Object& back = g.world->CreateObject("back", &canvas);
        bg = &back.Attach<engine::Image>();
        engine::Object& o = g.world->CreateObject("titles");
        auto& t = o.Attach<game::TitlesSceneController>();
        t.startWaitTime = 1;
        t.credits = block;
        t.bg = bg;
    }
};

TEST(Titles, WithoutMusicTheCreditsStillRollAndEnd) {
    Credits c(0.2f);
    const size_t mark = c.g.Mark();
    c.g.Run(10.9);  // one second's wait, 0.2 of a height at 1/50 a second
    EXPECT_FALSE(c.g.Traced(mark, "credits end"));
    EXPECT_GT(c.block->GetPivot().y, 0.f);
    // The roll ends at 1 + 0.2 / (1/50) = 11 s: the run above stops at 10.9 s, this one at 11.1 s.
    c.g.Run(0.2);
    EXPECT_TRUE(c.g.Traced(mark, "credits end"));
    EXPECT_EQ(c.block->GetPivot().y, 0.f) << "held at the bottom, not past it";
    EXPECT_EQ(c.g.LogCount("TitlesSceneController: the titles have no music to fade in"), 1);
    EXPECT_FALSE(c.bg->GetObject().LiveSelf());
    EXPECT_EQ(c.g.Prefs().GetInt("TitlesWasShown", 0), 1);
    EXPECT_TRUE(c.g.Shown("pausePanel"));
}

// With the pivot at 0 there is nothing to roll, so the end comes right after the one second's
// wait.
TEST(Titles, ABlockAlreadyAtTheBottomEndsAtOnce) {
    Credits c(0);
    const size_t mark = c.g.Mark();
    c.g.Run(1.05);
    EXPECT_TRUE(c.g.Traced(mark, "credits end"));
}

}  // namespace
