/*
 * Plays short scenario texts through the runner and checks the exit status, the printed trace and
 * the error text. Most tests use one helper that runs a text inside the test process under the
 * name t.scn, so t.scn:3 in a message means the third line of the test's own text. In these cases
 * status 0 is a scenario that held, 1 a failed expectation, and 2 a line, content folder or data
 * folder that cannot be used. Tests about lasting state give one temporary data folder to two
 * runs. The process tests start the runner program as a child, since they check signals, a closed
 * output and the removal of its folder.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "adventure/SaveSlot.h"
#include "app/runner/Runner.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// What one run left behind. The trace and the error text are kept apart, so a test can tell a line
// the game printed from a message the runner gave about the scenario.
struct Result {
    int status;
    std::string out, err;
};

// Runs the text to its end before returning, so files in the data folder can be checked straight
// afterwards. Without a data folder each call gets one of the runner's own, and nothing carries
// over from one call to the next.
Result Play(const std::string& text, std::optional<fs::path> data = std::nullopt, fs::path content = {}) {
    app::RunnerOptions o;
    // An empty content path means the tiny fixture beside this source file. The path comes from
    // __FILE__, so if the compiler was given a relative path, the tests must run from a directory
    // where that path still resolves.
    o.content = content.empty() ? fs::path(__FILE__).parent_path() / "fixtures" / "tiny" : content;
    o.data = data;
    std::ostringstream out, err;
    // The name given here is the prefix of the error messages; the tests spell out t.scn, so
    // changing it breaks nearly all of their message checks.
    int status = app::RunScenarioText(o, text, "t.scn", out, err);
    return {status, out.str(), err.str()};
}

// The same folder as the default in Play, for tests that fill in the runner's options themselves
// or pass the path on a command line.
const fs::path kTiny = fs::path(__FILE__).parent_path() / "fixtures" / "tiny";

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, so a comparison
// with expected text fails for a missing file rather than stopping the test.
std::string ReadAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// A load takes effect with the next frame: directly after the load line the active scene is still
// Start. At the default 60 frames a second, frame 1 is stamped 1/60 = 0.017 and frame 2 is stamped
// 2/60 = 0.033.
TEST(Runner, PlaysAndPrintsTheTrace) {
    Result r = Play("launch\nframes 1\nexpect scene Start\nload Next\nexpect scene Start\nframes 1\nexpect scene Next\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("[0.017 f1] scene Start"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[0.033 f2] scene Next"), std::string::npos) << r.out;
}

// The row's status separates a false expectation (1) from a line that cannot be carried out (2).
// Limits are met from both sides: 10001 s at 10000 fps is 100010000 frames, above the 100000000
// allowed. For the clock, 23:59:00 on the last day of 9999 plus 59 s is the last second it can
// show, and 315537897599 s back from there is the first second of year 1, so that row passes,
// while adding 60 or going 11 s back from 00:00:10 in year 1 fails.
TEST(Runner, StatusAndMessagesForFailuresAndErrors) {
    struct Case {
        std::string text;
        int status;
        // Looked for as a part of the error text, so a row may give only the beginning or the end
        // of a message. An empty one is found in any text, which leaves the passing rows checked
        // by status alone.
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
    // Each row is a run of its own, so a row that stops early or moves the clock has no effect on
    // the next.
    for (auto& c : cases) {
        Result r = Play(c.text);
        EXPECT_EQ(r.status, c.status) << c.text << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << "\n" << r.err;
    }
}

// Each row is false for the ant as it stands after two frames in 1_LOCATION, and the failure
// message must name the value found there. The load line starts the game by itself, with no launch
// before it.
TEST(Runner, PlayerAndAnimationExpectationsSayWhatTheyFound) {
    const struct {
        std::string line, found;
    } cases[] = {
        {"expect player walk AntRun", "walk name is \"AntWalkC\""},
        {"expect player idle \"\"", "idle name is \"AntIdle\""},
        {"expect player moving", "the player character is standing"},
        {"expect player facing Right unlocked", "the player character faces Left, unlocked"},
        {"expect animation Ant AntRun", "the state is AntIdle"},
        {"expect animation Nobody AntIdle", "no object named Nobody"},
    };
    for (auto& c : cases) {
        // Two lines come before the row's own, hence the t.scn:3 below. The message repeats the
        // line as written, quotes included, so the expected text can be built from the row.
        Result r = Play("load 1_LOCATION\nframes 2\n" + c.line + "\n", std::nullopt, BRAMBLEON_CONTENT_DIR);
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_NE(r.err.find("t.scn:3: " + c.line + ": failed: " + c.found), std::string::npos) << r.err;
    }
}

// The first run writes preferences both before the launch and during the game; the second reads
// them from the same folder, before and after its own launch.
TEST(Runner, PreferencesBeforeLaunchAndSharedDataFolder) {
    testsupport::TempFolder folder;
    const fs::path data = folder.Path() / "data";  // made by the first run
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
}

// The source file lies in the data folder from the start, yet the save counts as absent until the
// file line has put a copy under the slot's own name. The scenario has no launch, so the single
// byte x never has to be a valid save.
TEST(Runner, SaveFilePlacedAndChecked) {
    testsupport::TempFolder folder;
    const fs::path& data = folder.Path();
    fs::path from = data / "from.save";
    // The unnamed stream is closed at the end of this statement, so the byte is on file before the
    // scenario reads it.
    std::ofstream(from) << "x";
    Result r = Play("expect save absent\nfile save " + from.string() + "\nexpect save exists\n", data);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(data / adventure::SaveSlot::FileName));
}

// Content is refused when the line that needs it runs, so the error carries that line's number,
// then the file, the object and the unknown type.
TEST(Runner, ContentErrorIsStatusTwo) {
    testsupport::TempFolder folder;
    const fs::path& content = folder.Path();
    fs::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "a.json") << R"({"name":"A","buildIndex":0,"objects":[{"name":"x","components":[{"type":"Nope"}]}]})";
    Result r = Play("launch\n", std::nullopt, content);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("t.scn:1: content error: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a.json: x: unknown component type \"Nope\""), std::string::npos) << r.err;
}

// Content the loader must refuse by name and place, with status 2, rather
// than crash on, wrap around or report without saying where.
TEST(Runner, ContentOutOfItsLimitsIsAContentError) {
    // The smallest scene that loads. It stands beside a broken file in several rows, so that the
    // broken file is the one fault the loader can report.
    const std::string start = R"({"name": "A", "buildIndex": 0, "objects": [{"name": "x"}]})";
    // Builds a scene with one chain of objects, each the single child of the one before. A depth
    // of 2 gives {"name": "n", "children": [{"name": "n"}]} as the scene's one object.
    auto nested = [](int depth) {
        std::string objects;
        for (int i = 0; i < depth; ++i) objects += std::string(i ? ", \"children\": [" : "") + "{\"name\": \"n\"";
        // Closes from the inside out: every object but the outermost also closes the children list
        // that holds it, and the outermost closes its brace alone. For depth 2 that is "}]" and
        // then "}".
        for (int i = 0; i < depth; ++i) objects += i + 1 < depth ? "}]" : "}";
        return R"({"name": "A", "buildIndex": 0, "objects": [)" + objects + "]}";
    };
    // The frame rate is the one value out of range. 1e300 still fits a double, so the number is
    // read without trouble and has to be refused by the field's own limit, unlike the 1e400 of the
    // first row.
    const std::string animated =
        R"({"sprites": [{"name": "s", "size": [8, 8]}], "controllers": [{"name": "C", "default": "S", )"
        R"("states": [{"name": "S", "frames": ["s", "s"], "frameRate": 1e300, "loop": true}]}]})";
    // The integers are chosen at the width of an int: 4294967305 is 2 to the 32nd plus 9 and would
    // become 9, a believable build position, if it were cut to 32 bits; 2147483648 is one more
    // than the largest int.
    const struct {
        const char* what;
        std::map<std::string, std::string> files;  // path in the content folder -> bytes; "" makes a folder
        std::string message;                       // after the content folder's path
    } cases[] = {
        {"a number beyond a double",
         {{"scenes/a.json", "{\"name\": \"A\", \"buildIndex\": 0,\n \"objects\": [\n  {\"name\": \"x\", "
                            "\"position\": [1e400, 0, 0]}]}"}},
         "/scenes/a.json: line 3: number 1e400 is out of range"},
        {"a folder named like a scene file",
         {{"scenes/a.json", start}, {"scenes/b.json", ""}},
         "/scenes/b.json: is a folder or device, not a content file"},
        {"a folder named like a manifest", {{"scenes/a.json", start}, {"assets/m.json", ""}},
         "/assets/m.json: is a folder or device, not a content file"},
        {"a build position beyond an int",
         {{"scenes/a.json", start},
          {"scenes/b.json", R"({"name": "B", "buildIndex": 4294967305, "objects": []})"}},
         "/scenes/b.json: field \"buildIndex\": integer 4294967305 is out of range"},
        {"a frame rate no frame number fits", {{"scenes/a.json", start}, {"assets/m.json", animated}},
         "/assets/m.json: controllers/C: field \"states[0].frameRate\": must be above 0 and at most 1000"},
        {"objects nested thousands deep", {{"scenes/a.json", nested(5000)}},
         "/scenes/a.json: " + [] {
             std::string path = "n";
             // Starts with one name and adds one for each further level, giving MaxObjectDepth
             // names: the path of the deepest object allowed, whose children field is what gets
             // refused. The path follows the constant, but the 64 in the message is written out.
             for (int i = 1; i < engine::World::MaxObjectDepth; ++i) path += "/n";
             return path;
         }() + ": field \"children\": objects nest deeper than 64 levels"},
        {"an empty scene file", {{"scenes/a.json", start}, {"scenes/b.json", " "}},
         "/scenes/b.json: not valid JSON: "},
        // Read whole, however big: the fault is past its first hundred kilobytes.
        {"a fault at the end of a big file",
         {{"scenes/a.json", R"({"name": "A", "buildIndex": 0, "objects": [)" + std::string(300000, ' ') +
                                R"({"name": "x", "components": [{"type": "Nope"}]}]})"}},
         "/scenes/a.json: x: unknown component type \"Nope\""},
        {"a call argument beyond an int",
         {{"scenes/a.json",
           R"({"name": "A", "buildIndex": 0, "objects": [{"name": "b", "components": [{"type": "LayoutRect"}, )"
           R"({"type": "Button", "clicked": [{"target": "b", "handler": "H", "arg": 2147483648}]}]}]})"}},
         "/scenes/a.json: b:Button: field \"clicked[0].arg\": integer 2147483648 is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder content;
        for (const auto& [path, bytes] : c.files) {
            fs::create_directories((content.Path() / path).parent_path());
            // Empty bytes stand for a folder, which is why the row for an empty scene file holds a
            // single space instead.
            if (bytes.empty())
                fs::create_directory(content.Path() / path);
            else
                testsupport::WritePlain(content.Path() / path, bytes);
        }
        Result r = Play("launch\n", std::nullopt, content.Path());
        EXPECT_EQ(r.status, 2);
        // The content folder's path is part of the expected text, so the message must lead to the
        // file on disk and not merely name it.
        EXPECT_NE(r.err.find("t.scn:1: content error: " + content.Path().string() + c.message), std::string::npos)
            << r.err;
    }

    // At the limit the objects load and the game runs.
    testsupport::TempFolder content;
    fs::create_directories(content.Path() / "scenes");
    // Exactly the limit, where the refused row uses 5000: this catches a check that is off by one
    // and would turn away the deepest object allowed.
    testsupport::WritePlain(content.Path() / "scenes" / "a.json", nested(engine::World::MaxObjectDepth));
    Result r = Play("launch\nframes 1\nexpect scene A\nexpect active n\n", std::nullopt, content.Path());
    EXPECT_EQ(r.status, 0) << r.err;
}

// Every file named is played or refused on its own; a folder is refused as a
// missing file is, never passed as an empty scenario.
TEST(Runner, ScenarioFileThatIsAFolderOrMissing) {
    // In the row with two files the folder comes first and the good scenario second. The whole
    // call ends with status 2 although the second file passes, so a later success does not hide an
    // earlier refusal.
    testsupport::TempFolder dir;
    fs::create_directory(dir.Path() / "folder.scn");
    testsupport::WritePlain(dir.Path() / "good.scn", "launch\nframes 1\nexpect scene Start\n");
    app::RunnerOptions o;
    o.content = kTiny;
    const struct {
        std::vector<std::string> files;
        int status;
        std::string err;
    } cases[] = {
        {{(dir.Path() / "folder.scn").string()}, 2,
         (dir.Path() / "folder.scn").string() + ": is a folder, not a scenario file\n"},
        {{(dir.Path() / "missing.scn").string()}, 2, (dir.Path() / "missing.scn").string() + ": cannot be read\n"},
        {{(dir.Path() / "folder.scn").string(), (dir.Path() / "good.scn").string()}, 2,
         (dir.Path() / "folder.scn").string() + ": is a folder, not a scenario file\n"},
        {{(dir.Path() / "good.scn").string()}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.front());
        std::ostringstream out, err;
        EXPECT_EQ(app::RunScenarioFiles(o, c.files, out, err), c.status);
        // Compared whole and not searched, so a file that plays well must add nothing to the error
        // text.
        EXPECT_EQ(err.str(), c.err);
        // A refused file does not stop the ones after it.
        if (c.files.size() > 1) {
            EXPECT_NE(out.str().find("scene Start"), std::string::npos);
        }
    }
}

// A folder where the save goes. Met by the loading of a save it is said
// once and put aside, so the game goes on as without a save and can save
// again; met first by a save, nothing is written and no mark claims it was.
TEST(Runner, FolderInPlaceOfTheSave) {
    // Goes straight to the location without passing through the menu. That way no save is loaded
    // first, and the pause further down is the first to meet the folder. The other block repeats
    // these steps after its visit to the menu.
    const std::string location =
        "pref IntroWasShowed int 1\nload 1_LOCATION\nframes 2\nglobal 21 true\nglobal 34 true\nlocal 8 true\n";
    {
        testsupport::TempFolder data;
        // The inner folder makes the one in the save's place non-empty, so putting it aside must
        // keep what it holds; that is checked after the run.
        fs::create_directories(data.Path() / "Brambleon_1_0.save" / "inside");
        // The mark line hides earlier trace from the expectations after it, so "save slot 1
        // written" must come from the Escape that follows and from nothing before it.
        Result r = Play("pref IntroWasShowed int 1\nlaunch\nuntil scene MainMenu 1\nrun 12.2\n"
                        "expect trace \"save slot 1 rejected: a folder is in its place\"\n"
                        "expect active pausePanel\nexpect scene MainMenu\nexpect save absent\n"
                        "load 1_LOCATION\nframes 2\nglobal 21 true\nglobal 34 true\nlocal 8 true\n"
                        "mark\nkey Escape\nframes 1\nexpect trace \"save slot 1 written\"\nrun 1\n"
                        "expect active savingLogo\n",
                        data.Path(), BRAMBLEON_CONTENT_DIR);
        EXPECT_EQ(r.status, 0) << r.err << r.out;
        size_t said = 0;
        // Searches on from one past each hit, so every occurrence in the trace is counted,
        // whichever line it is on.
        for (size_t at = r.out.find("rejected"); at != std::string::npos; at = r.out.find("rejected", at + 1)) ++said;
        EXPECT_EQ(said, 2u) << "once in the log line, once as the slot's own line\n" << r.out;
        EXPECT_NE(r.out.find("(kept as Brambleon_1_0.save.broken-1)"), std::string::npos) << r.out;
        EXPECT_TRUE(fs::is_directory(data.Path() / "Brambleon_1_0.save.broken-1" / "inside"));
        // The name was free again once the folder had been moved, and the later save has put an
        // ordinary file there.
        EXPECT_TRUE(fs::is_regular_file(data.Path() / "Brambleon_1_0.save"));
    }
    {
        testsupport::TempFolder data;
        fs::create_directories(data.Path() / "Brambleon_1_0.save");
        // Escape opens the pause panel, which tries to save. The failed attempt must still leave
        // the panel open and the framework off, as a pause does, with the saving logo gone after 2
        // s. A second mark separates the first attempt's trace from the one made on opening the
        // panel again.
        Result r = Play(location +
                            "mark\nkey Escape\nframes 1\nexpect active pausePanel\nexpect sound openSound\n"
                            "expect trace \"save slot 1 not written: a folder is in its place\"\n"
                            "expect notrace \"save slot 1 written\"\nexpect log \"the game was not saved\"\n"
                            "expect framework off\nrun 2\nexpect inactive savingLogo\n"
                            // Closed and opened again, it tries again.
                            "key Escape\nframes 1\nexpect framework on\nmark\nkey Escape\nframes 1\n"
                            "expect trace \"save slot 1 not written\"\nexpect framework off\nrun 2\n"
                            "expect inactive savingLogo\n",
                        data.Path(), BRAMBLEON_CONTENT_DIR);
        EXPECT_EQ(r.status, 0) << r.err << r.out;
        // A failed save leaves the folder where it was; it is put aside only in the other block,
        // where loading meets it.
        EXPECT_TRUE(fs::is_directory(data.Path() / "Brambleon_1_0.save"));
    }
}

// At 2.5 fps a frame lasts 0.4 s, so 2 s are 5 frames. The scene loaded after them appears with
// frame 6, at 6 x 0.4 = 2.400.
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
    // The first row never starts the game, so its file must stay as it is. The second sets a
    // preference before the launch and must still find it afterwards, though the game has moved
    // the unusable file away in between.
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
        const fs::path prefs = data.Path() / engine::PreferenceStore::FileName;
        testsupport::WritePlain(prefs, "{not json");
        Result r = Play(c.text, data.Path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fs::exists(prefs.string() + ".broken-1"), c.movedAside);
        if (!c.movedAside) {
            // Reading a preference has to leave even a broken file byte for byte as it was.
            EXPECT_EQ(ReadAll(prefs), "{not json");
        }
        if (!c.first.empty()) {
            EXPECT_TRUE(r.out.starts_with(c.first)) << r.out;
            // The report must come before the first scene line. If it is missing altogether, find
            // gives npos, the largest value, and the comparison fails as well.
            EXPECT_LT(r.out.find("is unusable"), r.out.find("scene "));
        }
    }
}

// With no launch there is no game to move the file aside and log it, so the warning goes to the
// error text, under the scenario's name without a line number, and the status stays 0. The second
// run shows that the values were written all the same, and that a preference set and then deleted
// left nothing.
TEST(Runner, PreferencesWrittenByAScenarioThatNeverStarts) {
    testsupport::TempFolder data;
    testsupport::WritePlain(data.Path() / engine::PreferenceStore::FileName, "{not json");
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
    // The file turns the stats off and the line before the launch turns them on, so "stats
    // requested" shows the line winning. The sign-in line after the launch must not reset the
    // store link, which is known only from the file and is printed when the dialog is answered.
    Result r = Play(
        "set platform android\nset stats on\nlaunch\nframes 1\nexpect trace \"stats requested\"\n"
        "set signin ant\nhook ShowReviewDialog 2\ndialog Positive\nframes 1\n"
        "expect trace \"link https://store.example/brambleon\"\n",
        data.Path(), BRAMBLEON_CONTENT_DIR);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Runner, BadDataFolderNamesTheScenario) {
    testsupport::TempFolder data;
    // An ordinary file, used below both as the data folder itself and as the parent of one;
    // neither can be made into a folder.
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
        // Only the row with settings needs its folder made beforehand. For the other two this call
        // would throw, as their path is blocked by the ordinary file.
        if (!c.services.empty()) {
            fs::create_directories(c.data);
            testsupport::WritePlain(c.data / "services.json", c.services);
        }
        Result r = Play("set seed 2\nlaunch\n", c.data);
        EXPECT_EQ(r.status, 2);
        // The message must open the error text, so nothing else may be reported ahead of it.
        EXPECT_TRUE(r.err.starts_with(c.message)) << r.err;
    }
}

// The menu's music stops when the world is torn down; that shows only when
// the scenario ran to its end.
TEST(Runner, NoTraceAfterTheScenarioStopped) {
    // The three last lines end the run in the three possible ways: held, failed and impossible to
    // carry out. Only the first lets the teardown reach the trace.
    const struct {
        std::string last;
        int status;
        bool teardownShown;
    } cases[] = {{"expect scene MainMenu", 0, true}, {"expect scene Nowhere", 1, false}, {"hook Nowhere", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        Result r = Play("launch\nuntil scene MainMenu 1\nrun 1\n" + c.last + "\n", std::nullopt, BRAMBLEON_CONTENT_DIR);
        EXPECT_EQ(r.status, c.status) << r.err;
        // The music must have started in every row; otherwise a missing stop line would prove
        // nothing.
        EXPECT_NE(r.out.find("sound audioClips0 on MainMenuController"), std::string::npos);
        EXPECT_EQ(r.out.find("stop audioClips0 on MainMenuController") != std::string::npos, c.teardownShown) << r.out;
    }
}

// ---- the command line, as a process ---------------------------------------------

namespace {

// A started runner. Whoever receives it must wait for the pid, and close the read end if there is
// one.
struct Process {
    pid_t pid = -1;
    int out = -1;  // the read end of its standard output, unless closed
};

// Starts `brambleon play SCENARIO` on the tiny content, with its own
// temporary folder, standard error into `err`.
Process StartRunner(const fs::path& scenario, const fs::path& tmp, const fs::path& err, bool closeOutput) {
    int fds[2];
    // The default pid of -1 tells the caller that nothing was started, and a failed fork gives the
    // same value. The tests check for a pid above 0 before they signal or wait, because kill and
    // waitpid give -1 a meaning of its own.
    if (::pipe(fds) != 0) return {};
    // With no reader left at all, every write to standard output fails.
    if (closeOutput) ::close(fds[0]);
    // The runner makes its data folder under TMPDIR, so pointing that at an empty folder lets a
    // test see the data folder appear and go. The string must stay alive until execve, as the
    // environment array points into it.
    std::string tmpdir = "TMPDIR=" + tmp.string();
    std::vector<std::string> args = {BRAMBLEON_RUNNER, "play", "--content", kTiny.string(), scenario.string()};
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child keeps no read end, so that the test holds the pipe's only reader. With
        // closeOutput it was closed before the fork and must not be closed twice.
        if (!closeOutput) ::close(fds[0]);
        ::dup2(fds[1], 1);
        // Opened in the child after the fork, so the test process never holds this descriptor and
        // can read the file by its path once the runner has ended.
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(e, 2);
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must not change between here and
        // execve; the null after them ends the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // TMPDIR is the whole environment of the runner, so no setting of the machine running the
        // tests can reach it.
        char* envp[] = {tmpdir.data(), nullptr};
        ::execve(argv[0], argv.data(), envp);
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its write end by now, so reading from the pipe ends when the child
    // does, instead of waiting for ever.
    return {pid, closeOutput ? -1 : fds[0]};
}

// The exit status, or -1 when it did not end within 20 s (it is then killed).
int WaitFor(pid_t pid) {
    // 2000 looks 10 ms apart make up the 20 s.
    for (int i = 0; i < 2000; ++i) {
        int st = 0;
        // With WNOHANG, waitpid gives 0 while the child still runs. A death by signal is reported
        // as 1000 plus its number, so dying from SIGTERM (15) gives 1015 and cannot pass for the
        // exit status 143 of a runner that handled the signal.
        if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace

// The expected statuses follow the shell's habit of 128 plus the signal number: 128 + 2 = 130 for
// SIGINT and 128 + 15 = 143 for SIGTERM. They are ordinary exits, so the runner has had the chance
// to remove its folder and say where it stopped.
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
        // Reads until the scene line has arrived, perhaps over several reads. If the runner ends
        // early, read returns 0 and the loop stops, leaving the checks below to fail.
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
    // The last line is false because Next has become the active scene. Its failure gives status 1,
    // which can only come from playing to the end; a runner ended by the broken pipe signal would
    // show as 1000 plus that signal's number.
    testsupport::WritePlain(scn, "launch\nframes 1\nload Next\nframes 1\nexpect scene Start\n");
    Process p = StartRunner(scn, tmp.Path(), dir.Path() / "err", true);
    ASSERT_GT(p.pid, 0);
    // It went on to the last line, past every write that failed.
    EXPECT_EQ(WaitFor(p.pid), 1);
    EXPECT_EQ(ReadAll(dir.Path() / "err"), scn.string() + ":5: expect scene Start: failed: active scene is Next\n");
}

// ---- scene objects, fields and service settings ------------------------------------

namespace {
// A small scene of doors, signs and oddly shaped hotspots, used by the tests that touch objects or
// read fields.
const fs::path kRoom = fs::path(__FILE__).parent_path() / "fixtures" / "room";
}  // namespace

// The room's main camera is off the world's origin and shows two world units
// per pixel less than one: a finger lands where the camera shows an object,
// and the game finds that object under it again.
TEST(RunnerSceneInput, ObjectsAreTouchedWhereTheMainCameraShowsThem) {
    // Each action is seen in the first frame after its line. Two frames come before the first tap,
    // so the door opens in f3 (3/60 = 0.050) and the sign is read in f5. The press follows ten
    // frames and walks the ant in f11 (0.183); that stamp tells it from the earlier walk to the
    // same place.
    Result r = Play(
        "launch\nframes 2\ntap Door\nframes 2\nexpect global 1 true\n"
        // Turned a quarter and doubled: the offset's area is above the sign, not beside it.
        "tap Sign\nframes 2\nexpect global 2 true\n"
        // No hotspot: the middle of the sprite, where the ant then walks.
        "tap Pebble\nframes 2\nexpect trace \"player walks to 900 400\"\n"
        // Over the door without pressing chooses nothing; a press chooses at once.
        "mark\nmove Door\nframes 2\nexpect notrace \"sequence\"\npress Pebble\nframes 1\nrelease\nframes 1\n",
        std::nullopt, kRoom);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("[0.050 f3] sequence OpenDoor"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[0.083 f5] sequence ReadSign"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[0.183 f11] player walks to 900 400"), std::string::npos) << r.out;
}

// An object that cannot be touched ends the scenario with status 2, as a line that cannot be
// carried out, and the message says why. The middle of the Horseshoe's hotspot lies outside its
// own area, so a touch there would miss it. Pebble exists as an object, but select asks for an
// item of that name.
TEST(RunnerSceneInput, ObjectsWithNoPlaceToTouchAreScenarioErrors) {
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"tap Bare", "t.scn:3: \"Bare\" is not an interface element and has no hotspot or sprite, so it has no place "
                     "on the screen to tap"},
        {"press FarAway", "t.scn:3: \"FarAway\"'s hotspot is off the screen (its centre is at 8960 540)"},
        {"move Horseshoe", "t.scn:3: the middle of \"Horseshoe\"'s hotspot is not inside its area"},
        {"tap Nobody", "t.scn:3: no active object \"Nobody\" to tap"},
        {"select Pebble", "t.scn:3: no item \"Pebble\" in this content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Result r = Play("launch\nframes 1\n" + c.line + "\n", std::nullopt, kRoom);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// What a field holds, read through its type's description: numbers within
// 1e-4, lists of numbers part by part, texts, references and flags exactly.
TEST(RunnerField, ComparesWhatTheFieldHolds) {
    // The tolerance counts for order as well as equality: 270 equals 270.00005, and for the same
    // reason is not less than it, while 270.001 is far enough away to differ. A polygon of 8
    // entries ends at index 7, so asking for entry 8 fails as something not found (1), whereas a
    // field name the type does not have is a mistake in the line (2).
    const struct {
        std::string line;
        int status;
        std::string message;
    } cases[] = {
        {"expect field \"Main Camera\" Camera.viewSize == 270.00005", 0, ""},
        {"expect field \"Main Camera\" Camera.viewSize < 270.00005", 1,
         "failed: Camera.viewSize is 270"},
        {"expect field \"Main Camera\" Camera.viewSize >= 270", 0, ""},
        {"expect field \"Main Camera\" Camera.viewSize > 269.9", 0, ""},
        {"expect field \"Main Camera\" Camera.viewSize != 270.001", 0, ""},
        {"expect field \"Main Camera\" Camera.isPrimary == true", 0, ""},
        {"expect field \"Main Camera\" Camera.backgroundColor == 0.19,0.3,0.47,1", 0, ""},
        {"expect field \"Main Camera\" Camera.backgroundColor.a != 1", 1, "failed: Camera.backgroundColor.a is 1"},
        {"expect field Door Hotspot.size == 40,40.00001", 0, ""},
        {"expect field Door Hotspot.size.y == 40", 0, ""},
        {"expect field Door Hotspot.size != 40,41", 0, ""},
        {"expect field Door Hotspot.use.sequence == \"OpenDoor\"", 0, ""},
        {"expect field Door Hotspot.walkTo == none", 0, ""},
        {"expect field Door Hotspot.look.sequence != none", 1, "failed: Hotspot.look.sequence is none"},
        {"expect field Pebble SpriteRenderer.sprite == \"Rock\"", 1, "failed: SpriteRenderer.sprite is \"Pebble\""},
        {"expect field Sign Transform.position == 1000,550,0", 0, ""},
        {"expect field Sign Transform.rotation.z == 90", 0, ""},
        // A missing object or component is what was found...
        {"expect field Nobody Camera.depth == 0", 1, "failed: no object named Nobody"},
        {"expect field Door Camera.depth == 0", 1, "failed: Door has no Camera"},
        {"expect field Horseshoe Hotspot.polygon.8 == 0,0", 1, "failed: Hotspot.polygon has 8 entries"},
        // ...a name the game does not have, or a value that cannot be compared, is the line's mistake.
        {"expect field Door Chair.legs == 4", 2, "t.scn:3: no component type \"Chair\""},
        {"expect field Door Hotspot.width == 4", 2, "t.scn:3: component type Hotspot has no field \"width\" ("},
        {"expect field Door Hotspot.size.w == 4", 2, "t.scn:3: Hotspot.size has no part \"w\""},
        {"expect field Door Hotspot.size == 40", 2, "t.scn:3: Hotspot.size holds 2 numbers; the line gives a number"},
        {"expect field Door Hotspot.on == 1", 2, "t.scn:3: Hotspot.on holds true or false; the line gives a number"},
        {"expect field Door Transform.rotation == 0", 2, "t.scn:3: Transform.rotation holds 3 numbers; the line gives a number"},
        {"expect field Door Transform.angle == 0", 2, "t.scn:3: Transform has no field \"angle\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Result r = Play("launch\nframes 1\n" + c.line + "\n", std::nullopt, kRoom);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Rows that hold give an empty message, which is found in any text, so for them the status
        // is the check.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The named service settings reach the backends from `set service` and from
// the installation's settings file alike; the line wins for what it names.
TEST(RunnerService, NamedSettingsFromTheLineAndTheFile) {
    // One settings file serves both runs. The first plays it as it stands and must see the request
    // fail with the result the file names.
    testsupport::TempFolder data;
    testsupport::WritePlain(data.Path() / "services.json",
                            R"({"stats.initialised": true, "stats.receivedResult": "NoConnection"})");
    Result failed = Play("launch\nframes 2\nexpect trace \"stats request failed: NoConnection\"\n", data.Path(),
                         BRAMBLEON_CONTENT_DIR);
    EXPECT_EQ(failed.status, 0) << failed.err;
    // The line's OK replaces the file's NoConnection, while the initialised flag still comes from
    // the file. The refusal set before the launch makes the store fail; lifted in the middle of
    // the run, it lets the same change be stored within two frames, with no second send.
    Result fixed = Play(
        "set service stats.receivedResult OK\nset service stats.refuseStore true\nlaunch\nframes 2\n"
        "expect trace \"stats received\"\nsend SteamBrambleon AddBully\nframes 1\nexpect trace \"stats store refused\"\n"
        "set service stats.refuseStore false\nframes 2\nexpect trace \"stats stored\"\n",
        data.Path(), BRAMBLEON_CONTENT_DIR);
    EXPECT_EQ(fixed.status, 0) << fixed.err;
}
