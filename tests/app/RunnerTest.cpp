#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/runner/Runner.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int status;
    std::string out, err;
};

Result Play(const std::string& text, std::optional<fs::path> data = std::nullopt, fs::path content = {}) {
    app::RunnerOptions o;
    o.content = content.empty() ? fs::path(__FILE__).parent_path() / "fixtures" / "tiny" : content;
    o.data = data;
    std::ostringstream out, err;
    int status = app::RunScenarioText(o, text, "t.scn", out, err);
    return {status, out.str(), err.str()};
}

const fs::path kTiny = fs::path(__FILE__).parent_path() / "fixtures" / "tiny";

std::string ReadAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path FreshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("brambleon-runner-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
}

}  // namespace

TEST(Runner, PlaysAndPrintsTheTrace) {
    Result r = Play("launch\nframes 1\nexpect scene Start\nload Next\nexpect scene Start\nframes 1\nexpect scene Next\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("[0.017 f1] scene Start"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[0.033 f2] scene Next"), std::string::npos) << r.out;
}

TEST(Runner, StatusAndMessagesForFailuresAndErrors) {
    struct Case {
        std::string text;
        int status;
        std::string message;
    } cases[] = {
        {"launch\nframes 1\n# comment\nexpect scene Next\nexpect scene Start\n", 1,
         "t.scn:4: expect scene Next: failed: active scene is Start"},
        {"launch\nfly away\n", 2, "t.scn:2:"},
        {"launch\nrun 1\nuntil scene Next 0.5\n", 1, "t.scn:3: until scene Next 0.5: failed: scene Next not active"},
        {"launch\nframes 1\nexpect active Hidden\n", 1, "t.scn:3: expect active Hidden: failed: Hidden is inactive"},
        {"launch\nframes 1\nexpect inactive Nobody\n", 1, "failed: no object named Nobody"},
        {"launch\nframes 1\nhook NoSuchHook 3\n", 2, "t.scn:3: hook \"NoSuchHook\" has no receiver in scene Start"},
        {"launch\nframes 1\nlocal 8 true\n", 2, "t.scn:3: scene Start has no local variable at position 8"},
        {"launch\nframes 1\nexpect global 36 true\n", 1, "failed: global 36 is false"},
        {"load Nowhere\n", 2, "t.scn:1: no scene \"Nowhere\" in this content"},
        {"launch\nframes 1\nmark\nexpect trace \"scene Start\"\n", 1, "t.scn:4:"},
        {"launch\nframes 1\nexpect trace \"scene Start\"\nexpect notrace \"scene Next\"\n", 0, ""},
        // A trace text may carry the stamp, as printed.
        {"launch\nframes 1\nexpect trace \"[0.017 f1] scene Start\"\nexpect notrace \"[0.017 f1] scene Next\"\n", 0, ""},
        {"launch\nframes 1\nexpect notrace \"[0.017 f1] scene Start\"\n", 1,
         "t.scn:3: expect notrace \"[0.017 f1] scene Start\": failed: [0.017 f1] scene Start"},
        // Frame counts and clock moves that cannot be carried out.
        {"set fps 10000\nlaunch\nrun 10001\n", 2,
         "t.scn:3: that is 100010000 frames at 10000 fps; at most 100000000 at a time"},
        {"launch\nrun 1000000000000000000000\n", 2, "t.scn:2: that is 6e+22 frames at 60 fps; at most 100000000"},
        {"launch\nuntil scene Next 1000000000000000000000\n", 2, "t.scn:2: that is 6e+22 frames"},
        {"set fps 1\nlaunch\nrun 100000000.5\n", 2, "t.scn:3: that is 100000001 frames at 1 fps"},
        {"launch\nclock +9223372036854775807\n", 2,
         "t.scn:2: moving the wall clock 9223372036854775807 s from 2026-01-01T12:00:00 leaves the dates it can show"},
        {"launch\nclock -9223372036854775808\n", 2, "t.scn:2: moving the wall clock -9223372036854775808 s"},
        {"set clock 0001-01-01T00:00:10\nlaunch\nclock -11\n", 2, "t.scn:3: moving the wall clock -11 s"},
        {"set clock 9999-12-31T23:59:00\nlaunch\nclock +60\n", 2, "t.scn:3: moving the wall clock 60 s"},
        {"set clock 9999-12-31T23:59:00\nlaunch\nclock +59\nclock -315537897599\n", 0, ""},
        // Actions on things that are not there are scenario errors, not failed expectations.
        {"launch\nframes 1\ndialog Positive\n", 2, "t.scn:3: no native dialog is open"},
        {"launch\nuntil scene NoSuchScene 5\n", 2, "t.scn:2: no scene \"NoSuchScene\" in this content"},
        {"launch\nframes 1\nsend Root NoSuchHandler 3\n", 2,
         "t.scn:3: no component of \"Root\" has a handler \"NoSuchHandler\""},
        {"launch\nframes 1\ntap Root\n", 2, "t.scn:3: \"Root\" is not an interface element"},
        {"launch\nframes 1\nexpect player standing\n", 1, "t.scn:3: expect player standing: failed: no player character"},
        {"launch\nframes 1\nexpect animation Root Idle\n", 1, "failed: Root has no animation player"},
    };
    for (auto& c : cases) {
        Result r = Play(c.text);
        EXPECT_EQ(r.status, c.status) << c.text << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << "\n" << r.err;
    }
}

TEST(Runner, PlayerAndAnimationExpectationsSayWhatTheyFound) {
    const struct {
        std::string line, found;
    } cases[] = {
        {"expect player walk AntRun", "walk name is \"AntWalkC\""},
        {"expect player idle \"\"", "idle name is \"AntIdle\""},
        {"expect player moving", "the player character is standing"},
        {"expect animation Ant AntRun", "the state is AntIdle"},
        {"expect animation Nobody AntIdle", "no object named Nobody"},
    };
    for (auto& c : cases) {
        Result r = Play("load 1_LOCATION\nframes 2\n" + c.line + "\n", std::nullopt, BRAMBLEON_CONTENT_DIR);
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_NE(r.err.find("t.scn:3: " + c.line + ": failed: " + c.found), std::string::npos) << r.err;
    }
}

TEST(Runner, PreferencesBeforeLaunchAndSharedDataFolder) {
    fs::path data = FreshDir("data");
    Result first = Play(
        "pref LanguageIndex int 11\npref PlayerMusicVolume float 0.6\nexpect pref LanguageIndex == 11\n"
        "launch\nframes 1\nexpect pref PlayerMusicVolume == 0.6\nexpect pref Missing absent\n"
        "pref Name text \"Ant Hill\"\nframes 1\n",
        data);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("pref Name = \"Ant Hill\""), std::string::npos) << first.out;
    Result second = Play("expect pref Name == \"Ant Hill\"\nlaunch\nexpect pref LanguageIndex >= 11\n"
                         "expect pref LanguageIndex < 11\n",
                         data);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("t.scn:4: expect pref LanguageIndex < 11: failed: int 11"), std::string::npos)
        << second.err;
    fs::remove_all(data);
}

TEST(Runner, SaveFilePlacedAndChecked) {
    fs::path data = FreshDir("save");
    fs::create_directories(data);
    fs::path from = data / "from.save";
    std::ofstream(from) << "x";
    Result r = Play("expect save absent\nfile save " + from.string() + "\nexpect save exists\n", data);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(data / "Brambleon_1_0.save"));
    fs::remove_all(data);
}

TEST(Runner, ContentErrorIsStatusTwo) {
    fs::path content = FreshDir("content");
    fs::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "a.json") << R"({"name":"A","buildIndex":0,"objects":[{"name":"x","components":[{"type":"Nope"}]}]})";
    Result r = Play("launch\n", std::nullopt, content);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("t.scn:1: content error: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a.json: x: unknown component type \"Nope\""), std::string::npos) << r.err;
    fs::remove_all(content);
}

TEST(Runner, DecimalFrameRate) {
    Result r = Play("set fps 2.5\nlaunch\nrun 2\nload Next\nframes 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("[0.400 f1] scene Start\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[2.400 f6] scene Next\n"), std::string::npos) << r.out;
}

// A preference file the game cannot use: reading it before the start changes
// nothing, and the game itself moves it aside and says so, in its log and on
// the printed trace before anything else.
TEST(Runner, UnusablePreferenceFile) {
    const struct {
        std::string text;
        bool movedAside;    // by the game, which reports it
        std::string first;  // the first printed trace line, when the game starts
    } cases[] = {
        {"expect pref K absent\n", false, ""},
        {"pref K int 3\nexpect pref K == 3\nlaunch\nexpect pref K == 3\nexpect log \"is unusable\"\nframes 1\n", true,
         "[0.000 f0] log warning \"preferences file "},
        {"expect pref K absent\nload Next\nexpect log \"is unusable (not valid JSON); moved it to\"\n", true,
         "[0.000 f0] log warning \"preferences file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::TempFolder data;
        const fs::path prefs = data.Path() / "preferences.json";
        testsupport::WritePlain(prefs, "{not json");
        Result r = Play(c.text, data.Path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fs::exists(data.Path() / "preferences.json.broken-1"), c.movedAside);
        if (!c.movedAside) {
            EXPECT_EQ(ReadAll(prefs), "{not json");
        }
        if (!c.first.empty()) {
            EXPECT_TRUE(r.out.starts_with(c.first)) << r.out;
            EXPECT_LT(r.out.find("is unusable"), r.out.find("scene "));
        }
    }
}

TEST(Runner, PreferencesWrittenByAScenarioThatNeverStarts) {
    testsupport::TempFolder data;
    testsupport::WritePlain(data.Path() / "preferences.json", "{not json");
    Result first = Play("pref K int 3\npref Gone text x\npref Gone delete\n", data.Path());
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("t.scn: warning: preferences file "), std::string::npos) << first.err;
    Result second = Play("expect pref K == 3\nexpect pref Gone absent\n", data.Path());
    EXPECT_EQ(second.status, 0) << second.err;
}

// `set` lines name their own fields: before the start they win over the
// installation's settings file, after it they leave the file's other fields be.
TEST(Runner, ServiceLinesAndTheSettingsFile) {
    testsupport::TempFolder data;
    testsupport::WritePlain(data.Path() / "services.json",
                            R"({"storePageLink": "https://store.example/brambleon", "statsInitialised": false})");
    Result r = Play(
        "set platform android\nset stats on\nlaunch\nframes 1\nexpect trace \"stats requested\"\n"
        "set signin ant\nhook ShowReviewDialog 2\ndialog Positive\nframes 1\n"
        "expect trace \"link https://store.example/brambleon\"\n",
        data.Path(), BRAMBLEON_CONTENT_DIR);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Runner, BadDataFolderNamesTheScenario) {
    testsupport::TempFolder data;
    testsupport::WritePlain(data.Path() / "file", "x");
    const struct {
        fs::path data;
        std::string services;  // the settings file's bytes, when there is one
        std::string message;
    } cases[] = {
        {data.Path() / "file", "", "t.scn: the data folder " + (data.Path() / "file").string() + " "},
        {data.Path() / "file" / "sub", "", "t.scn: the data folder " + (data.Path() / "file" / "sub").string() +
                                               " cannot be made: "},
        {data.Path() / "d", "{", "t.scn:2: content error: " + (data.Path() / "d" / "services.json").string() +
                                     ": service settings: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        if (!c.services.empty()) {
            fs::create_directories(c.data);
            testsupport::WritePlain(c.data / "services.json", c.services);
        }
        Result r = Play("set seed 2\nlaunch\n", c.data);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.starts_with(c.message)) << r.err;
    }
}

// The menu's music stops when the world is torn down; that shows only when
// the scenario ran to its end.
TEST(Runner, NoTraceAfterTheScenarioStopped) {
    const struct {
        std::string last;
        int status;
        bool teardownShown;
    } cases[] = {{"expect scene MainMenu", 0, true}, {"expect scene Nowhere", 1, false}, {"hook Nowhere", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        Result r = Play("launch\nuntil scene MainMenu 1\nrun 1\n" + c.last + "\n", std::nullopt, BRAMBLEON_CONTENT_DIR);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find("sound audioClips0 on MainMenuController"), std::string::npos);
        EXPECT_EQ(r.out.find("stop audioClips0 on MainMenuController") != std::string::npos, c.teardownShown) << r.out;
    }
}

// ---- the command line, as a process ---------------------------------------------

namespace {

struct Process {
    pid_t pid = -1;
    int out = -1;  // the read end of its standard output, unless closed
};

// Starts `brambleon play SCENARIO` on the tiny content, with its own
// temporary folder, standard error into `err`.
Process StartRunner(const fs::path& scenario, const fs::path& tmp, const fs::path& err, bool closeOutput) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    // With no reader left at all, every write to standard output fails.
    if (closeOutput) ::close(fds[0]);
    std::string tmpdir = "TMPDIR=" + tmp.string();
    std::vector<std::string> args = {BRAMBLEON_RUNNER, "play", "--content", kTiny.string(), scenario.string()};
    pid_t pid = ::fork();
    if (pid == 0) {
        if (!closeOutput) ::close(fds[0]);
        ::dup2(fds[1], 1);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(e, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        char* envp[] = {tmpdir.data(), nullptr};
        ::execve(argv[0], argv.data(), envp);
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, closeOutput ? -1 : fds[0]};
}

// The exit status, or -1 when it did not end within 20 s (it is then killed).
int WaitFor(pid_t pid) {
    for (int i = 0; i < 2000; ++i) {
        int st = 0;
        if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace

TEST(RunnerProcess, StopSignalEndsTheRunAndRemovesItsDataFolder) {
    const struct {
        int signal;
        int status;
        std::string message;
    } cases[] = {{SIGINT, 130, "stopped by SIGINT"}, {SIGTERM, 143, "stopped by SIGTERM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        testsupport::TempFolder dir, tmp;
        const fs::path scn = dir.Path() / "long.scn";
        testsupport::WritePlain(scn, "launch\nframes 1\nframes 100000000\nexpect scene Nowhere\n");
        Process p = StartRunner(scn, tmp.Path(), dir.Path() / "err", false);
        ASSERT_GT(p.pid, 0);
        // Once the first frame is printed the world and its data folder exist.
        std::string out;
        char buf[256];
        ssize_t n;
        while (out.find("scene Start\n") == std::string::npos && (n = ::read(p.out, buf, sizeof buf)) > 0)
            out.append(buf, static_cast<size_t>(n));
        EXPECT_EQ(testsupport::Listing(tmp.Path()).size(), 1u);
        ::kill(p.pid, c.signal);
        EXPECT_EQ(WaitFor(p.pid), c.status);
        ::close(p.out);
        EXPECT_EQ(ReadAll(dir.Path() / "err"), scn.string() + ":3: " + c.message + "\n");
        EXPECT_TRUE(testsupport::Listing(tmp.Path()).empty());
    }
}

TEST(RunnerProcess, ClosedOutputDoesNotEndTheScenario) {
    testsupport::TempFolder dir, tmp;
    const fs::path scn = dir.Path() / "piped.scn";
    testsupport::WritePlain(scn, "launch\nframes 1\nload Next\nframes 1\nexpect scene Start\n");
    Process p = StartRunner(scn, tmp.Path(), dir.Path() / "err", true);
    ASSERT_GT(p.pid, 0);
    // It went on to the last line, past every write that failed.
    EXPECT_EQ(WaitFor(p.pid), 1);
    EXPECT_EQ(ReadAll(dir.Path() / "err"), scn.string() + ":5: expect scene Start: failed: active scene is Next\n");
}
