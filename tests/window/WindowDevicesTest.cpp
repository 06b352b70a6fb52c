/*
 * Runs the real window loop on SDL's dummy drivers, feeding it made-up touch, controller and mouse
 * events at fixed frames, and reads the scenario it records. The helpers build the events and
 * eachFrame pushes them into SDL's queue; the recording is then replayed by the runner, whose
 * trace must equal the window's.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/runner/Runner.h"
#include "support/TempFolder.h"
#include "window/WindowApp.h"

namespace {

void Push(SDL_Event e) { SDL_PushEvent(&e); }

// SDL gives finger positions as fractions of the window, from the top left. The id is fixed, so
// the release belongs to the finger that went down.
SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Pad(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// A 4:3 window: the game sees 1080 rows and the width that shape gives, and
// each device the player picks up switches the framework's input method
// before its own input, in the recording as in the window; the replay plays
// the same.
TEST(WindowDevices, TheScreenIs1080HighAndTheLastDeviceUsedLeads) {
    // The drivers are chosen when SDL starts, so these come before RunWindow.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::TempFolder tmp;
    window::WindowOptions o;
    o.content = BRAMBLEON_CONTENT_DIR;
    o.data = tmp.Path() / "window-data";
    o.fps = 1000;
    o.width = 800;
    o.height = 600;
    o.record = tmp.Path() / "session.scn";
    std::ostringstream windowTrace;
    o.trace = &windowTrace;
    o.eachFrame = [](uint64_t f) {
        if (f == 200) Push(Finger(SDL_FINGERDOWN, 0.25f, 0.5f));
        if (f == 202) Push(Finger(SDL_FINGERUP, 0.25f, 0.5f));
        if (f == 250) Push(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));  // the same device: no second switch
        if (f == 252) Push(Finger(SDL_FINGERUP, 0.5f, 0.25f));
        if (f == 300) Push(Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
        if (f == 301) Push(Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
        // 600 window rows become 1080, a factor of 1.8, and y is turned over: (400, 150) gives 720
        // and (600 - 150) * 1.8 = 810, the same point as the second touch at (0.5, 0.25).
        if (f == 400) Push(Mouse(SDL_MOUSEBUTTONDOWN, 400, 150));
        if (f == 402) Push(Mouse(SDL_MOUSEBUTTONUP, 400, 150));
        if (f == 500) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }
    };
    ASSERT_EQ(window::RunWindow(o), 0);
    std::ifstream in(*o.record);
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::string text = recorded.str();
    EXPECT_NE(text.find("set screen 1440x1080\n"), std::string::npos) << text;
    EXPECT_NE(text.find("frames 200\ninput touch\ntouches 360 540\nframes 2\ntouches\n"), std::string::npos) << text;
    EXPECT_NE(text.find("frames 48\ntouches 720 810\n"), std::string::npos) << text;
    EXPECT_NE(text.find("input controller\nbuttondown InteractionA\n"), std::string::npos) << text;
    EXPECT_NE(text.find("input mouse\npress 720 810\n"), std::string::npos) << text;
    // Searches on from just after the first switch: the second touch must not add another.
    EXPECT_EQ(text.find("input touch", text.find("input touch") + 1), std::string::npos) << text;

    app::RunnerOptions ro;
    ro.content = BRAMBLEON_CONTENT_DIR;
    // A data folder of its own, so the replay doesn't see what the window session saved.
    ro.data = tmp.Path() / "replay-data";
    std::ostringstream replayTrace, err;
    EXPECT_EQ(app::RunScenarioFiles(ro, {o.record->string()}, replayTrace, err), 0) << err.str();
    EXPECT_EQ(replayTrace.str(), windowTrace.str());
}

}  // namespace
