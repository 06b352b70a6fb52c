/*
 * Runs short scenario texts through app::RunScenarioText and checks how a screenshot line ends: a
 * refused scenario returns 2, an accepted one returns 0 after one call of the screenshot callback.
 * RunnerOptions::screenshot is the switch between the two tests, since leaving it unset stands for
 * a program that cannot draw.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/Runner.h"

namespace {

// Without a front end that draws, the line is refused with the reason, not skipped.
TEST(ScreenshotLine, WithoutAFrontEndItIsAScenarioErrorSayingSo) {
    app::RunnerOptions o;
    o.content = BRAMBLEON_CONTENT_DIR;
    o.quiet = true;
    std::ostringstream out, err;
    EXPECT_EQ(app::RunScenarioText(o, "launch\nframes 1\nscreenshot a.png\n", "shot.scn", out, err), 2);
    // The screenshot is the third line of the text, so lines are counted from 1.
    EXPECT_NE(err.str().find("shot.scn:3"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("built without SDL2"), std::string::npos) << err.str();
}

TEST(ScreenshotLine, NeedsAStartedGameAndOneFile) {
    app::RunnerOptions o;
    o.content = BRAMBLEON_CONTENT_DIR;
    o.quiet = true;
    int calls = 0;
    o.screenshot = [&](engine::World&, const std::filesystem::path&) {
        ++calls;
        return std::string();
    };
    // One text without a launch, one without a file name, one with two.
    for (const char* text : {"screenshot a.png\n", "launch\nscreenshot\n", "launch\nscreenshot a.png b.png\n"}) {
        std::ostringstream out, err;
        EXPECT_EQ(app::RunScenarioText(o, text, "shot.scn", out, err), 2) << text;
    }
    EXPECT_EQ(calls, 0);
    std::ostringstream out, err;
    EXPECT_EQ(app::RunScenarioText(o, "launch\nscreenshot a.png\n", "shot.scn", out, err), 0) << err.str();
    EXPECT_EQ(calls, 1);
}

}  // namespace
