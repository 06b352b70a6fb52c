#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/Runner.h"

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
    };
    for (auto& c : cases) {
        Result r = Play(c.text);
        EXPECT_EQ(r.status, c.status) << c.text << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << "\n" << r.err;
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
    EXPECT_NE(r.err.find("content error: "), std::string::npos);
    EXPECT_NE(r.err.find("a.json: x: unknown component type \"Nope\""), std::string::npos) << r.err;
    fs::remove_all(content);
}
