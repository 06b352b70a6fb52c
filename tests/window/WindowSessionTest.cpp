#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/runner/Runner.h"
#include "support/TempFolder.h"
#include "window/WindowApp.h"

namespace {

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

// A scripted window session, recorded, then replayed headless: the same
// trace, frame for frame.
TEST(WindowSession, ARecordedSessionReplaysWithTheSameTrace) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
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
    std::ostringstream windowTrace;
    o.trace = &windowTrace;
    o.eachFrame = [](uint64_t f) {
        if (f == 200) PushMouse(SDL_MOUSEMOTION, 320, 180);
        if (f == 260) PushMouse(SDL_MOUSEBUTTONDOWN, 320, 180);
        if (f == 262) PushMouse(SDL_MOUSEBUTTONUP, 320, 180);
        if (f == 400) PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        if (f == 401) PushKey(SDL_KEYUP, SDLK_ESCAPE);
        if (f == 600) {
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
    EXPECT_NE(text.find("set language German"), std::string::npos) << text;
    // The game sees a screen 1080 high whatever the window's size.
    EXPECT_NE(text.find("set screen 1920x1080"), std::string::npos) << text;
    EXPECT_NE(text.find("frames 200\nmove 960 540\n"), std::string::npos) << text;
    EXPECT_NE(text.find("press 960 540\nframes 2\nrelease\n"), std::string::npos) << text;
    EXPECT_NE(text.find("keydown Escape\nframes 1\nkeyup Escape\n"), std::string::npos) << text;

    app::RunnerOptions ro;
    ro.content = BRAMBLEON_CONTENT_DIR;
    ro.data = tmp.Path() / "replay-data";
    std::ostringstream replayTrace, err;
    EXPECT_EQ(app::RunScenarioFiles(ro, {o.record->string()}, replayTrace, err), 0) << err.str();
    EXPECT_GT(windowTrace.str().size(), 0u);
    EXPECT_EQ(replayTrace.str(), windowTrace.str());
}

TEST(WindowSession, LanguagesFromTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    for (Case c : {Case{"pt_BR.UTF-8", "Portuguese"}, Case{"zh_TW.UTF-8", "ChineseTraditional"},
                   Case{"zh_CN.UTF-8", "ChineseSimplified"}, Case{"uk_UA", "Ukrainian"}, Case{"C", "English"},
                   Case{"ja_JP.UTF-8", "Japanese"}})
        EXPECT_EQ(window::LanguageFromLocale(c.locale), c.language) << c.locale;
}

}  // namespace
