/*
 * Checks how a save fetched from the cloud is validated, put into the save slot and taken over by
 * the preferences. The flow under test runs from sign-in through a query and a download on a
 * worker to a completion step in a world frame, which places the file and writes the marks that
 * let the game continue from it. Tests differ in when that flow is interrupted or arrives: before
 * the menu decides, after it, during shutdown, or when a save already exists. Both the save and
 * the preferences live in the data directory, so a second game on the same directory acts as a
 * relaunch.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "adventure/SaveSlot.h"
#include "engine/io/AtomicFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/shell/AutoSave.h"
#include "game/shell/CloudSaveFile.h"
#include "ShellFixture.h"
#include "GameEventFakes.h"

namespace {

using shelltest::DataDir;
using shelltest::Game;
namespace fs = std::filesystem;

// Found from the content directory's parent: content at /x/content gives /x/tests/scenarios/shell.
const fs::path kScenarioFiles = fs::path(BRAMBLEON_CONTENT_DIR).parent_path() / "tests" / "scenarios" / "shell";

// A missing file reads as empty text, so comparing with non-empty contents also fails when the
// file is gone.
std::string ReadAll(const fs::path& p) { return engine::ReadWholeFile(p).value_or(""); }

// The call does nothing until the shared flag says a file was imported. After that it writes a
// fixed table of preferences and tells the goals panel once that its progress was replaced.
TEST(AutoSaveCloud, PrepareFetchedCloudFileWritesItsTableInOrder) {
    DataDir data;
    Game g(data.Path());
    g.StartIn("MainMenu");
    g.Step();
    auto& goals = g.world->CreateObject("goals").Attach<shelltest::FakeGoalsPanel>();

    size_t mark = g.Mark();
    game::AutoSave::PrepareFetchedCloudFile(*g.world);
    EXPECT_TRUE(g.TraceSince(mark, "pref ").empty()) << "nothing without an imported file";
    EXPECT_EQ(goals.inits, 0);

    // Setting the flag by hand stands for a finished import, so no sign-in or download is needed
    // here.
    g.world->Shared<game::AutoSaveShared>().fileLoadedFromCloud = true;
    mark = g.Mark();
    game::AutoSave::PrepareFetchedCloudFile(*g.world);
    std::vector<std::string> want = {"pref IsLoadedFromCloud = 1", "pref IntroWasShowed = 1",
                                     "pref TutorialWasShowed = 1"};
    // The whole list is compared, so order counts as well as content: three marks, these 27 hints
    // and two goal entries make 32 lines.
    for (const char* k : {"Hint460",  "Hint391",  "Hint012",  "Hint483",  "Hint044",  "Hint025",  "Hint326",
                          "Hint057",  "Hint568",  "Hint039",  "Hint4510", "Hint7711", "Hint0912", "Hint1713",
                          "Hint0614", "Hint5215", "Hint1916", "Hint0717", "Hint0718", "Hint7819", "Hint0720",
                          "Hint3321", "Hint3322", "Hint0823", "Hint8024", "Hint5425", "Hint4457"})
        want.push_back(std::string("pref ") + k + " = 1");
    want.push_back("pref HasActiveGoal = 1");
    want.push_back("pref CurrentGoalIndex = 3");
    EXPECT_EQ(g.TraceSince(mark, "pref "), want);
    EXPECT_EQ(goals.inits, 1);
    EXPECT_TRUE(game::AutoSave::IsLoadedFromCloud(*g.world));
}

// Settings with sign-in switched on for the given user and the cloud folder taken from the
// scenario files, so the download has a real file to fetch.
services::ServiceSettings SignedIn(const std::string& user) {
    services::ServiceSettings s;
    s.signIn = true;
    s.userId = user;
    s.cloudDir = kScenarioFiles / "cloud";
    return s;
}

// Building the game leaves the client uninitialised; the launch has to configure it before its
// first attempt. With default settings that attempt still runs and logs a single failed login.
TEST(AutoSaveCloud, TheSignInClientIsSetUpBeforeTheFirstSignIn) {
    DataDir data;
    Game g(data.Path());
    EXPECT_FALSE(g.Services().signIn.IsInitialized());
    g.Launch();
    g.StepUntilScene("MainMenu");
    g.Step(2);
    EXPECT_TRUE(g.Services().signIn.IsInitialized());
    EXPECT_TRUE(g.Services().signIn.ClientConfig().debugLog);
    EXPECT_TRUE(g.Services().signIn.IsActive());
    EXPECT_EQ(g.LogCount("Logged In: False"), 1);
}

TEST(AutoSaveCloud, AnImportThatLandsAfterTheDecisionIsNotTakenOver) {
    DataDir data;
    {
        // Signed in too late for this run: the menu panel is up before the
        // file is in place.
        Game g(data.Path());
        g.Launch();
        g.StepUntilScene("MainMenu");
        g.Run(11.3);
        ASSERT_TRUE(g.Panel().PanelEnabled());
        // The services change while the menu is already waiting for the player. Authentication and
        // the fetch are then started by hand, so the import lands after the start decision.
        g.Services().Apply(SignedIn("ant-player"));
        g.Services().signIn.Authenticate(nullptr);
        g.Step();
        game::AutoSave::StartCloudFetch(*g.world);
        g.Step(2);
        // The import itself succeeds: the file is in the slot and the flag is set. What must not
        // follow is a scene change or the preference marks, checked after two more seconds.
        EXPECT_TRUE(game::AutoSave::FileLoadedFromCloud(*g.world));
        EXPECT_TRUE(game::AutoSave::HasSavedGame(*g.world));
        g.Run(2);
        EXPECT_TRUE(g.Panel().PanelEnabled());
        EXPECT_EQ(g.world->ActiveSceneName(), "MainMenu");
        EXPECT_FALSE(g.Prefs().HasKey("IsLoadedFromCloud"));
        EXPECT_FALSE(g.Prefs().HasKey("IntroWasShowed"));
    }
    {
        // The next launch finds it as a local save whose intro was never
        // seen, and starts a new game instead of loading it.
        Game g(data.Path());
        // The same data directory is used again, so this game starts with the file the first one
        // left behind.
        g.Launch();
        g.StepUntilScene("IntroVideo", 60 * 13);
        EXPECT_TRUE(game::AutoSave::HasSavedGame(*g.world));
        EXPECT_FALSE(g.Traced(0, "save slot 1 loaded"));
    }
}

// Reads the preference file on disk, at its place in the frame, the first
// time a save is in the slot.
struct DiskLook : engine::Component {
    static void Describe(engine::TypeBuilder<DiskLook>&) {}
    void OnFrame() override {
        const fs::path dir = GetWorld().DataDir();
        // The look is taken once. Later frames would read a file that the regular flush has
        // already brought up to date, which would hide a late write.
        if (seen || !fs::exists(dir / adventure::SaveSlot::FileName)) return;
        seen = true;
        // A separate store loads the file itself; the world's own preferences would also show
        // values that have not been written out yet.
        engine::PreferenceStore onDisk(dir / engine::PreferenceStore::FileName);
        onDisk.Load();
        // A missing key is stored as -1, which keeps it apart from a real 0.
        for (const char* key : {"IsLoadedFromCloud", "IntroWasShowed", "CurrentGoalIndex"})
            stored.push_back(onDisk.GetInt(key, -1));
    }
    bool seen = false;
    std::vector<int> stored;
};

// The import is one step: in the frame the save lands, before that frame's
// own flush, what marks it as taken over is already on disk. A crash at any
// later moment leaves a save the next start continues.
TEST(AutoSaveCloud, TheMarksOfAnImportAreOnDiskAsSoonAsTheSaveIsInPlace) {
    DataDir data;
    // Passing the settings in at construction lets sign-in and download start by themselves once
    // the menu scene runs.
    Game g(data.Path(), {}, SignedIn("ant-player"));
    g.StartIn("MainMenu");
    g.Step();
    auto& look = g.world->CreateObject("look").Attach<DiskLook>();
    for (int i = 0; i < 10 && !look.seen; ++i) g.Step();
    ASSERT_TRUE(look.seen) << "no save landed";
    // In the order of the keys read: both marks are 1 and the goal index is 3, the values of the
    // import table.
    EXPECT_EQ(look.stored, (std::vector<int>{1, 1, 3}));
    EXPECT_TRUE(game::AutoSave::FileLoadedFromCloud(*g.world));
}

// Quitting with the import under way, or with its last step handed over to
// a frame that never comes: the worker joins at once, nothing runs against
// the gone world, and the slot is left as it was (no save, no marks).
TEST(AutoSaveCloud, QuittingWithTheImportInFlightEndsCleanly) {
    // The two rounds stop the import at different points: with the worker still busy, and with the
    // worker finished but its result not yet picked up by a frame.
    for (const bool downloading : {true, false}) {
        SCOPED_TRACE(downloading ? "download under way" : "its completion waiting for a frame");
        DataDir data;
        auto g = std::make_unique<Game>(data.Path(), engine::WorldSettings{}, SignedIn("ant-player"));
        // A slow pace keeps the download running long enough to still be in flight when the game
        // is destroyed.
        if (downloading) g->Services().cloud.SetPace({std::chrono::milliseconds(0), 16, std::chrono::seconds(1)});
        g->StartIn("MainMenu");
        g->Step(3);  // the scene, the sign-in, the query's answer starting the download
        ASSERT_EQ(g->Services().cloud.Running(), 1u);
        if (!downloading) {
            // Waiting without stepping finishes the worker's part and leaves the completion
            // queued, since no further frame runs.
            g->Services().WaitIdle();
            ASSERT_EQ(g->Services().cloud.Running(), 0u);
        }
        const auto start = std::chrono::steady_clock::now();
        // Destroying the game is the quit. The clock covers this step alone, and the worker has to
        // be joined within two seconds.
        g.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(fs::exists(data.Path() / adventure::SaveSlot::FileName));
        engine::PreferenceStore prefs(data.Path() / engine::PreferenceStore::FileName);
        prefs.Load();
        EXPECT_FALSE(prefs.HasKey("IsLoadedFromCloud"));
        EXPECT_FALSE(prefs.HasKey("IntroWasShowed"));
        // An interrupted download must also remove its partly written temporary file, so the whole
        // directory is searched for the marker in the names.
        for (const auto& e : fs::directory_iterator(data.Path())) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "left behind: " << name;
        }
    }
}

TEST(AutoSaveCloud, ADownloadNeverReplacesASaveThatIsAlreadyThere) {
    DataDir data;
    Game g(data.Path());
    g.StartIn("MainMenu");
    g.Step();
    g.Services().Apply(SignedIn("ant-player"));
    g.Services().signIn.Authenticate(nullptr);
    g.Step();
    // The player's own save is there by the time the download is done.
    const std::string mine = "my own save";
    // The text is not a valid save, so the download has to give way to the mere presence of a
    // file, whatever it contains. It is written before the fetch starts, which fixes the order.
    ASSERT_TRUE(engine::WriteFileAtomically(game::AutoSave::GetSaveFilePath(*g.world), mine));
    game::AutoSave::StartCloudFetch(*g.world);
    g.Step(2);
    EXPECT_EQ(ReadAll(game::AutoSave::GetSaveFilePath(*g.world)), mine);
    EXPECT_FALSE(game::AutoSave::FileLoadedFromCloud(*g.world));
    EXPECT_EQ(g.LogCount("Cloud save discarded: a save is already in place"), 1);
    // The discarded download may leave nothing of its own: the save slot and the preference file
    // are the only names accepted.
    for (auto& e : fs::directory_iterator(data.Path()))
        EXPECT_TRUE(e.path().filename() == adventure::SaveSlot::FileName ||
                    e.path().filename() == engine::PreferenceStore::FileName)
            << "left behind: " << e.path();
}

TEST(AutoSaveCloud, OnlyASaveOfOurFormatPassesTheCheck) {
    adventure::SaveData d;
    d.scene = "1_LOCATION";
    d.globals = {{21, true}};
    const std::string good = adventure::saveformat::Encode(d);
    // Wraps a body in a correct header, so length and checksum pass and the body check alone can
    // reject it.
    auto withBody = [](const std::string& body) { return adventure::saveformat::Frame(body); };
    std::string flipped = good;
    // Swaps the last byte for a different one of the same length. The length check still passes
    // and the checksum has to catch it.
    flipped.back() = flipped.back() == '}' ? ']' : '}';
    std::string version = good;
    // Byte 8 lies in the header's version field, which is why the expected reason names version 2.
    version[8] = 2;
    // The expected reasons show the checks separately: header size, format mark, version, body
    // length, checksum, then the body's structure. Replacing the first four bytes keeps the total
    // length, so that case fails on the mark; the last case has the fields of a save but a number
    // as its scene.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        const char* why;
    } cases[] = {
        {"a save", good, true, ""},
        {"empty", "", false, "shorter than a save header"},
        {"cut in the header", good.substr(0, 12), false, "shorter than a save header"},
        {"cut in the body", good.substr(0, good.size() - 3), false, "body length does not match the file"},
        {"bytes after the body", good + "x", false, "body length does not match the file"},
        {"another format", "PK\x03\x04" + good.substr(4), false, "not a save file"},
        {"another version", version, false, "format version 2"},
        {"a changed byte", flipped, false, "checksum mismatch"},
        {"a list for a body", withBody("[1,2,3]"), false, "the body is not a save record"},
        {"a record of something else", withBody(R"({"name":"ant"})"), false, "the body is not a save record"},
        {"a scene that is no text", withBody(R"({"label":"","scene":3,"startupDone":true,"globals":[],"player":null,)"
                                             R"("inventory":{},"scenes":{}})"),
         false, "the body is not a save record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // The reason starts empty and must stay empty for a good save.
        EXPECT_EQ(game::cloudsave::IsSaveOfOurFormat(c.bytes, &why), c.ok);
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
