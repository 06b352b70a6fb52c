/*
 * Plays scripted sessions in the real window loop under SDL's dummy drivers and checks that the
 * recording replays the same. The session tests hand RecordAndReplay a start text and a script
 * that pushes SDL events at given frames; it runs the window, keeps the recorded scenario and
 * trace, and lets the runner play the recording with a separate data folder. The tests then
 * compare the recorded lines with the events pushed, and the two traces with each other. Locale
 * names are checked apart, without a window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/runner/Runner.h"
#include "support/TempFolder.h"
#include "window/WindowApp.h"

namespace {

void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so motion and button events are each filled in through their own
    // member.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void PushWheel(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // The fractional fields carry the movement; the whole-notch x and y stay 0.
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void PushPad(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    SDL_PushEvent(&e);
}

// SDL's stick axes run from -32768 to 32767, and a positive value on a Y axis is down.
void PushStick(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    SDL_PushEvent(&e);
}

void PushQuit() {
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
}

struct Played {
    std::string recorded, windowTrace, replayTrace, replayErrors;
    int windowStatus = -1, replayStatus = -1;
};

// A scripted window session under the dummy video driver, recorded, then the
// recording replayed headless by the runner.
Played RecordAndReplay(const std::string& start, std::function<void(uint64_t)> script) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // LC_ALL and LC_MESSAGES would override LANG, so they are removed for its German to count; the
    // first session test looks for it in the recording.
    setenv("LANG", "de_DE.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    testsupport::TempFolder tmp;
    window::WindowOptions o;
    o.content = BRAMBLEON_CONTENT_DIR;
    o.data = tmp.Path() / "window-data";
    o.fps = 1000;  // the clock is kept to it: a quick test
    o.width = 640;
    o.height = 360;
    o.record = tmp.Path() / "session.scn";
    o.start = start;
    std::ostringstream windowTrace;
    o.trace = &windowTrace;
    o.eachFrame = std::move(script);
    Played p;
    p.windowStatus = window::RunWindow(o);
    p.windowTrace = windowTrace.str();
    // Read once RunWindow has returned, and copied into strings because the result must outlast
    // tmp.
    std::ifstream in(*o.record);
    std::stringstream recorded;
    recorded << in.rdbuf();
    p.recorded = recorded.str();

    app::RunnerOptions ro;
    ro.content = BRAMBLEON_CONTENT_DIR;
    ro.data = tmp.Path() / "replay-data";
    std::ostringstream replayTrace, err;
    p.replayStatus = app::RunScenarioFiles(ro, {o.record->string()}, replayTrace, err);
    p.replayTrace = replayTrace.str();
    p.replayErrors = err.str();
    return p;
}

// The same trace, frame for frame.
TEST(WindowSession, ARecordedSessionReplaysWithTheSameTrace) {
    Played p = RecordAndReplay("launch\n", [](uint64_t f) {
        // The window is 640 x 360 and the game's screen 1080 high, a factor of 3, with y counted
        // from the bottom: (320, 180) becomes 960 and (360 - 180) * 3 = 540.
        if (f == 200) PushMouse(SDL_MOUSEMOTION, 320, 180);
        if (f == 260) PushMouse(SDL_MOUSEBUTTONDOWN, 320, 180);
        if (f == 262) PushMouse(SDL_MOUSEBUTTONUP, 320, 180);
        if (f == 400) PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        if (f == 401) PushKey(SDL_KEYUP, SDLK_ESCAPE);
        if (f == 600) PushQuit();
    });
    ASSERT_EQ(p.windowStatus, 0);
    const std::string& text = p.recorded;
    EXPECT_NE(text.find("set language German"), std::string::npos) << text;
    // The game sees a screen 1080 high whatever the window's size.
    EXPECT_NE(text.find("set screen 1920x1080"), std::string::npos) << text;
    // An event pushed at frame 200 stands after "frames 200"; later counts are the distance from
    // the event before, such as 262 - 260 = 2 for the release.
    EXPECT_NE(text.find("frames 200\nmove 960 540\n"), std::string::npos) << text;
    EXPECT_NE(text.find("press 960 540\nframes 2\nrelease\n"), std::string::npos) << text;
    EXPECT_NE(text.find("keydown Escape\nframes 1\nkeyup Escape\n"), std::string::npos) << text;

    EXPECT_EQ(p.replayStatus, 0) << p.replayErrors;
    // Two empty traces would be equal too.
    EXPECT_GT(p.windowTrace.size(), 0u);
    EXPECT_EQ(p.replayTrace, p.windowTrace);
}

// A controller's pad, stick and button held (and the keyboard's arrows) are
// written as held, each at its frame: the framework's cursor moves as long
// as they are down.
TEST(WindowSession, HeldControllerButtonsAreRecordedAtTheirFrames) {
    // Left is held from frame 50 to 350 and down from 80 to 380, 300 frames each. At 800 pixels a
    // second that is 240 pixels, taking the cursor from (960, 540) to about (720, 300).
    Played p = RecordAndReplay("load 4_LOCATION\n", [](uint64_t f) {
        if (f == 50) PushPad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        if (f == 80) PushStick(SDL_CONTROLLER_AXIS_LEFTY, 20000);
        if (f == 350) PushPad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        // 14000 still counts as held, so this writes no line; the release comes with the 0 at
        // frame 380.
        if (f == 352) PushStick(SDL_CONTROLLER_AXIS_LEFTY, 14000);  // still leaning
        if (f == 380) PushStick(SDL_CONTROLLER_AXIS_LEFTY, 0);
        if (f == 390) PushPad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
        if (f == 395) PushPad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
        if (f == 396) PushKey(SDL_KEYDOWN, SDLK_RIGHT);  // the keyboard's arrows hold the same
        if (f == 398) PushKey(SDL_KEYUP, SDLK_RIGHT);
        if (f == 400) PushMouse(SDL_MOUSEMOTION, 300, 200);
        if (f == 450) PushQuit();
    });
    ASSERT_EQ(p.windowStatus, 0);
    EXPECT_NE(p.recorded.find("load 4_LOCATION\nframes 50\ninput controller\nbuttondown CursorLeft\nframes 30\n"
                              "buttondown CursorDown\nframes 270\nbuttonup CursorLeft\nframes 30\nbuttonup CursorDown\n"
                              "frames 10\nbuttondown InteractionA\nframes 5\nbuttonup InteractionA\nframes 1\n"
                              "buttondown CursorRight\nframes 2\nbuttonup CursorRight\nframes 2\n"
                              "input mouse\nmove 900 480\n"),
              std::string::npos)
        << p.recorded;
    // From the screen's middle, 300 frames of a millisecond left and 300 down at 800 pixels a second.
    EXPECT_NE(p.windowTrace.find("cursor at 720.004 300.004"), std::string::npos) << p.windowTrace;
    EXPECT_EQ(p.replayStatus, 0) << p.replayErrors;
    EXPECT_EQ(p.replayTrace, p.windowTrace);
}

// The interface answers the pointer only: a controller's confirm button over
// one of its buttons presses it at the framework's cursor (the screen's
// middle, where the menu panel has its settings button).
TEST(WindowSession, AControllerPressesInterfaceButtonsAtItsCursor) {
    Played p = RecordAndReplay(
        "pref IntroWasShowed int 1\nload 1_LOCATION\nframes 2\nglobal 21 true\nglobal 34 true\nlocal 8 true\n"
        "key Escape\nrun 1\n",
        [](uint64_t f) {
            // After the set-up's second of play.
            if (f == 1100) PushPad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
            if (f == 1105) PushPad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
            if (f == 1300) PushQuit();
        });
    ASSERT_EQ(p.windowStatus, 0);
    // Both are recorded: the button itself and the pointer press made from it, at the cursor,
    // which nothing has moved from the middle.
    EXPECT_NE(p.recorded.find("input controller\nbuttondown InteractionA\npress 960 540\nframes 5\n"
                              "buttonup InteractionA\nrelease\n"),
              std::string::npos)
        << p.recorded;
    // The click sound shows that the press reached the panel and not only the recording.
    EXPECT_NE(p.windowTrace.find("sound clickSounds0 on PausePanel"), std::string::npos) << p.windowTrace;
    EXPECT_EQ(p.replayStatus, 0) << p.replayErrors;
    EXPECT_EQ(p.replayTrace, p.windowTrace);
}

// The right and middle buttons, the wheel in hundredths of a notch, two
// fingers pinching at whole pixels: the replayed pinch zooms the same.
TEST(WindowSession, OtherButtonsWheelAndFingersAreRecordedAtTheirFrames) {
    Played p = RecordAndReplay("load 5_LOCATION\n", [](uint64_t f) {
        if (f == 50) PushMouse(SDL_MOUSEMOTION, 300, 200);
        if (f == 60) PushMouse(SDL_MOUSEBUTTONDOWN, 300, 200, SDL_BUTTON_RIGHT);
        if (f == 65) PushMouse(SDL_MOUSEBUTTONUP, 300, 200, SDL_BUTTON_RIGHT);
        if (f == 70) PushMouse(SDL_MOUSEBUTTONDOWN, 310, 210, SDL_BUTTON_MIDDLE);
        // Let go 10 pixels from where it was pressed, so a move to 960 420 comes before the
        // release: 320 * 3 and (360 - 220) * 3.
        if (f == 75) PushMouse(SDL_MOUSEBUTTONUP, 320, 220, SDL_BUTTON_MIDDLE);
        if (f == 80) PushWheel(0, -1);
        if (f == 81) {
            // Both come in one frame and stay two lines. Rounding to hundredths turns -0.333 into
            // -0.33; the sideways part is written first, and left out when it is 0.
            PushWheel(0.25f, -0.333f);
            PushWheel(0, 2);
        }
        if (f == 100) {
            PushFinger(SDL_FINGERDOWN, 7, 0.4f, 0.5f);
            PushFinger(SDL_FINGERDOWN, 9, 0.6f, 0.5f);
        }
        if (f == 110) PushFinger(SDL_FINGERMOTION, 9, 0.7f, 0.5f);
        // 0.333 * 1920 = 639.36, recorded as pixel 639. The replay has only the whole pixel, so
        // the window's game has to use it too for the traces to match.
        if (f == 120) PushFinger(SDL_FINGERMOTION, 7, 0.333f, 0.5f);
        if (f == 140) {
            PushFinger(SDL_FINGERUP, 7, 0.333f, 0.5f);
            PushFinger(SDL_FINGERUP, 9, 0.7f, 0.5f);
        }
        if (f == 200) PushQuit();
    });
    ASSERT_EQ(p.windowStatus, 0);
    const std::string& text = p.recorded;
    EXPECT_NE(text.find("load 5_LOCATION\nframes 50\nmove 900 480\nframes 10\npress 900 480 right\nframes 5\n"
                        "release right\nframes 5\npress 930 450 middle\nframes 5\nmove 960 420\nrelease middle\n"
                        "frames 5\nscroll -1\nframes 1\nscroll 0.25 -0.33\nscroll 2\nframes 19\n"),
              std::string::npos)
        << text;
    // Every finger event here writes all the fingers still down, so the second touch repeats the
    // first, and a bare "touches" means none are left.
    EXPECT_NE(text.find("input touch\ntouches 768 540\ntouches 768 540 1152 540\nframes 10\n"
                        "touches 768 540 1344 540\nframes 10\ntouches 639 540 1344 540\nframes 20\n"
                        "touches 1344 540\ntouches\n"),
              std::string::npos)
        << text;
    EXPECT_NE(p.windowTrace.find("camera size SceneCameraA"), std::string::npos) << p.windowTrace;
    EXPECT_EQ(p.replayStatus, 0) << p.replayErrors;
    EXPECT_EQ(p.replayTrace, p.windowTrace);
}

TEST(WindowSession, LanguagesFromTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // zh needs its region to choose between the two Chinese scripts, uk_UA shows that the encoding
    // may be left out, and C falls back to English.
    for (Case c : {Case{"pt_BR.UTF-8", "Portuguese"}, Case{"zh_TW.UTF-8", "ChineseTraditional"},
                   Case{"zh_CN.UTF-8", "ChineseSimplified"}, Case{"uk_UA", "Ukrainian"}, Case{"C", "English"},
                   Case{"ja_JP.UTF-8", "Japanese"}})
        EXPECT_EQ(window::LanguageFromLocale(c.locale), c.language) << c.locale;
}

}  // namespace
