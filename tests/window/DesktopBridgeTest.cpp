#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/runner/Runner.h"
#include "game/shell/LocalizationManager.h"
#include "services/NativeDialogs.h"
#include "support/TempFolder.h"
#include "window/DesktopBridge.h"
#include "window/WindowApp.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

window::WindowOptions Options(const testsupport::TempFolder& tmp, std::ostream& trace) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    window::WindowOptions o;
    o.content = BRAMBLEON_CONTENT_DIR;
    o.data = tmp.Path() / "window-data";
    o.fps = 1000;
    o.width = 640;
    o.height = 360;
    o.trace = &trace;
    return o;
}

// The review prompt of the android build, opened by its hook between frames.
const char* kReviewPrompt =
    "set platform android\nset screen 640x360\npref IntroWasShowed int 1\nload 1_LOCATION\nframes 2\n"
    "global 21 true\nglobal 34 true\nlocal 8 true\nhook ShowReviewDialog 2\nexpect trace \"dialog \\\"Rate Brambleon\\\"\"\n";

// The window shows the open dialog as a message box at the end of the frame
// and answers it with the button pressed: the game goes on exactly as when a
// headless scenario answers it with its `dialog` line after that frame.
TEST(WindowDialogs, AMessageBoxShowsTheDialogAndItsAnswerReachesTheGame) {
    struct Case {
        int pressed;  // what the player does with the box, each time it is shown
        std::vector<int> thenPressed;
        const char* answer;
        int framesBefore;  // the frame whose end answers it
    };
    const Case cases[] = {
        {0, {}, "Positive", 1},
        {1, {}, "Negative", 1},
        {2, {}, "Neutral", 1},
        // Closed without a button it stays up and is shown again the next frame.
        {window::kBoxClosed, {1}, "Negative", 2},
        // A box that cannot be shown at all takes the first button: the game never hangs on it.
        {window::kBoxFailed, {}, "Positive", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + std::string(" after ") + std::to_string(c.pressed));
        testsupport::TempFolder tmp;
        std::ostringstream windowTrace;
        window::WindowOptions o = Options(tmp, windowTrace);
        WriteFile(tmp.Path() / "window.scn", std::string(kReviewPrompt) + "frames 4\n");
        o.scenarios = {(tmp.Path() / "window.scn").string()};
        std::vector<window::MessageBox> shown;
        o.messageBox = [&](const window::MessageBox& box) {
            shown.push_back(box);
            return shown.size() == 1 ? c.pressed : c.thenPressed.at(shown.size() - 2);
        };
        ASSERT_EQ(window::RunWindow(o), 0) << windowTrace.str();
        ASSERT_EQ(shown.size(), 1 + c.thenPressed.size());
        for (const auto& box : shown) {
            EXPECT_EQ(box.title, "Rate Brambleon");
            EXPECT_EQ(box.text, "Please tell us how much you loved Brambleon");
            EXPECT_EQ(box.buttons, (std::vector<std::string>{"OK", "No, thank you", "Later"}));
        }
        EXPECT_NE(windowTrace.str().find("dialog answered " + std::string(c.answer)), std::string::npos)
            << windowTrace.str();
        EXPECT_NE(windowTrace.str().find("Review: " + std::string(c.answer)), std::string::npos);

        WriteFile(tmp.Path() / "headless.scn", std::string(kReviewPrompt) + "frames " +
                                                   std::to_string(c.framesBefore) + "\ndialog " + c.answer +
                                                   "\nframes " + std::to_string(4 - c.framesBefore) + "\n");
        app::RunnerOptions ro;
        ro.content = BRAMBLEON_CONTENT_DIR;
        ro.data = tmp.Path() / "headless-data";
        std::ostringstream headlessTrace, err;
        ASSERT_EQ(app::RunScenarioFiles(ro, {(tmp.Path() / "headless.scn").string()}, headlessTrace, err), 0)
            << err.str();
        std::string expected = headlessTrace.str();
        if (c.pressed == window::kBoxFailed) {
            // The one line the headless run cannot have: the window's warning.
            std::string w = windowTrace.str();
            const size_t at = w.find("log warning \"Window: cannot show the dialog, answered Positive");
            ASSERT_NE(at, std::string::npos) << w;
            const size_t lineStart = w.rfind('\n', at) + 1;
            w.erase(lineStart, w.find('\n', at) + 1 - lineStart);
            EXPECT_EQ(w, expected);
        } else {
            EXPECT_EQ(windowTrace.str(), expected);
        }
    }
}

// A small opener that writes down how many arguments it got, and each one.
fs::path ArgumentWriter(const testsupport::TempFolder& tmp) {
    fs::path script = tmp.Path() / "opener.sh";
    WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" + (tmp.Path() / "args").string() +
                          "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + (tmp.Path() / "args").string() +
                          "'; done\n");
    chmod(script.c_str(), 0755);
    return script;
}

TEST(WindowOpener, ALinkArrivesAsOneArgumentAndRunsNothingElse) {
    testsupport::TempFolder tmp;
    setenv("BRAMBLEON_OPENER", ArgumentWriter(tmp).c_str(), 1);
    const std::string pwned = (tmp.Path() / "pwned").string();
    const std::string links[] = {
        "https://brambleon.example/a b c",
        "https://brambleon.example/?q=\"quoted\"&r='single'",
        "https://brambleon.example/; touch " + pwned,
        "https://brambleon.example/$(touch " + pwned + ")`touch " + pwned + "`",
        "http://brambleon.example/ -e --help | touch " + pwned + " && touch " + pwned,
        "MailTo:ant@brambleon.example?subject=$HOME",
    };
    for (const std::string& link : links) {
        fs::remove(tmp.Path() / "args");
        EXPECT_EQ(window::OpenLink(link), "") << link;
        EXPECT_EQ(Slurp(tmp.Path() / "args"), "1\n" + link + "\n");
        EXPECT_FALSE(fs::exists(pwned)) << link;
    }

    // Anything but a web or mail link would have the opener run a program or
    // read a file: refused, and the opener never starts.
    const std::string refused[] = {"-e https://brambleon.example/", "--help", "file:///etc/passwd", "/usr/bin/xterm",
                                   "market://details?id=example.brambleon", "javascript:alert(1)", "https:",
                                   "httpsx://brambleon.example/", ""};
    for (const std::string& link : refused) {
        fs::remove(tmp.Path() / "args");
        const std::string why = window::OpenLink(link);
        EXPECT_EQ(why, "refused a link that is not http, https or mailto") << link;
        EXPECT_FALSE(fs::exists(tmp.Path() / "args")) << link;
    }

    // An opener that is not there, or that fails, is a failure.
    setenv("BRAMBLEON_OPENER", (tmp.Path() / "missing" / "opener").c_str(), 1);
    EXPECT_NE(window::OpenLink("https://brambleon.example/").find("cannot start the link opener"), std::string::npos);
    WriteFile(tmp.Path() / "fails.sh", "#!/bin/sh\nexit 3\n");
    chmod((tmp.Path() / "fails.sh").c_str(), 0755);
    setenv("BRAMBLEON_OPENER", (tmp.Path() / "fails.sh").c_str(), 1);
    EXPECT_NE(window::OpenLink("https://brambleon.example/").find("failed (status 3)"), std::string::npos);
    unsetenv("BRAMBLEON_OPENER");
    EXPECT_EQ(window::LinkOpenerProgram(), "xdg-open");
}

// The game's links in a window: handed to the opener, a refusal and a
// missing opener reported back to the game and traced.
TEST(WindowOpener, TheGamesLinksGoToTheOpenerAndItsFailuresAreTraced) {
    testsupport::TempFolder tmp;
    const std::string link = "https://brambleon.example/credits?q='x';$(touch${IFS}" + (tmp.Path() / "pwned").string() +
                             ")&r=\\\"y\\\"";
    const std::string unquoted = "https://brambleon.example/credits?q='x';$(touch${IFS}" +
                                 (tmp.Path() / "pwned").string() + ")&r=\"y\"";
    struct Case {
        std::string opener;
        std::string script;
    };
    const Case cases[] = {
        {ArgumentWriter(tmp).string(),
         "launch\nframes 1\nsend OpenURL _OpenURL \"" + link + "\"\nexpect trace \"link https://brambleon.example/credits\"\n"
         "expect nolog \"Window:\"\nmark\nsend OpenURL _OpenURL \"market://details?id=example.brambleon\"\n"
         "expect trace \"link market://\"\n"
         "expect log \"Window: refused a link that is not http, https or mailto\"\n"
         "expect log \"Link handler: the platform could not open the link\"\nexpect nolog \"example.brambleon\"\n"},
        {(tmp.Path() / "missing" / "opener").string(),
         "launch\nframes 1\nsend OpenURL _OpenURL \"https://brambleon.example/credits\"\n"
         "expect log \"Window: cannot start the link opener " + (tmp.Path() / "missing" / "opener").string() + "\"\n"
         "expect log \"Link handler: the platform could not open the link\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        setenv("BRAMBLEON_OPENER", c.opener.c_str(), 1);
        std::ostringstream trace;
        window::WindowOptions o = Options(tmp, trace);
        WriteFile(tmp.Path() / "links.scn", c.script);
        o.scenarios = {(tmp.Path() / "links.scn").string()};
        EXPECT_EQ(window::RunWindow(o), 0) << trace.str();
    }
    unsetenv("BRAMBLEON_OPENER");
    EXPECT_EQ(Slurp(tmp.Path() / "args"), "1\n" + unquoted + "\n");
    EXPECT_FALSE(fs::exists(tmp.Path() / "pwned"));
}

// Every language of the localization table is reached from the locales that
// write it; the rest fall back to English.
TEST(WindowLanguage, EveryColumnOfTheLocalizationTableHasItsLocales) {
    // The table's columns: the key, then the languages.
    std::string header = Slurp(fs::path(BRAMBLEON_CONTENT_DIR) / "texts" / "localization.txt");
    header = header.substr(0, header.find('\n'));
    const int languages = static_cast<int>(std::count(header.begin(), header.end(), ';'));
    ASSERT_EQ(languages, 14);
    struct Case {
        const char* locale;
        int column;
    };
    const Case cases[] = {
        {"en_US.UTF-8", 0},  {"en_GB", 0},         {"C", 0},           {"POSIX", 0},       {"C.UTF-8", 0},
        {"nl_NL.UTF-8", 0},  {"uk_UA.UTF-8", 1},   {"ru_RU.UTF-8", 2}, {"ru_UA", 2},       {"de_DE.UTF-8", 3},
        {"de_AT@euro", 3},   {"it_IT", 4},         {"fr_FR.UTF-8", 5}, {"fr_CA", 5},       {"es_ES.UTF-8", 6},
        {"es_MX", 6},        {"zh_CN.UTF-8", 7},   {"zh_SG", 7},       {"zh", 7},          {"zh_TW.UTF-8", 8},
        {"zh_HK.Big5", 8},   {"zh_MO", 8},         {"ja_JP.UTF-8", 9}, {"ko_KR.EUC-KR", 10}, {"pt_BR.UTF-8", 11},
        {"pt_PT", 11},       {"fi_FI.UTF-8", 12},  {"cs_CZ.UTF-8", 13},
    };
    std::vector<bool> reached(static_cast<size_t>(languages), false);
    for (const Case& c : cases) {
        const int column = game::LocalizationManager::LanguageIndexFor(window::LanguageFromLocale(c.locale));
        EXPECT_EQ(column, c.column) << c.locale << " -> " << window::LanguageFromLocale(c.locale);
        if (column >= 0 && column < languages) reached[static_cast<size_t>(column)] = true;
    }
    for (int i = 0; i < languages; ++i) EXPECT_TRUE(reached[static_cast<size_t>(i)]) << "column " << i;
}

TEST(WindowLanguage, TheLocaleComesFromLcAllThenLcMessagesThenLang) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* locale;
    };
    const Case cases[] = {
        {"fi_FI.UTF-8", "de_DE", "fr_FR", "fi_FI.UTF-8"},
        {"", "de_DE", "fr_FR", "de_DE"},
        {nullptr, nullptr, "cs_CZ.UTF-8", "cs_CZ.UTF-8"},
        {nullptr, "", "", "en_US"},
    };
    for (const Case& c : cases) {
        auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(window::SystemLocale(), c.locale);
    }
}

}  // namespace
