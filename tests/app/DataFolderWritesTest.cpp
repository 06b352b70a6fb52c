// How the runner's data folder is written: a folder given to it is the
// player's, and every write in it waits for the disk; the folder it makes for
// one scenario and removes afterwards keeps nothing past the run, so its
// writes do not wait. Counted through the writer's own sync count.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/runner/Runner.h"
#include "engine/io/AtomicFile.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Preferences, the save slot and a stat, each written at least once.
const char* kWrites =
    "set stats on\n"
    "set signin ant-player\n"
    "launch\n"
    "until scene MainMenu 1\n"
    "load 1_LOCATION\n"
    "frames 1\n"
    "pref Probe int 7\n"
    "send AdventureFramework SaveGame\n"
    "send SteamBrambleon AddBully 1\n"
    "frames 2\n"
    "expect trace \"save slot 1 written\"\n"
    "expect save exists\n"
    "expect pref Probe == 7\n";

TEST(DataFolderWrites, TheGivenFolderIsSyncedAndTheRunnersOwnIsNot) {
    for (bool given : {true, false}) {
        SCOPED_TRACE(given ? "--data given" : "the runner's own folder");
        testsupport::TempFolder data;
        app::RunnerOptions o;
        o.content = BRAMBLEON_CONTENT_DIR;
        o.quiet = true;
        if (given) o.data = data.Path();
        std::ostringstream out, err;
        const unsigned long before = engine::FileSyncsSoFar();
        ASSERT_EQ(app::RunScenarioText(o, kWrites, "writes.scn", out, err), 0) << err.str();
        const unsigned long syncs = engine::FileSyncsSoFar() - before;
        if (given) {
            // Two for each file written (itself, then its folder): the three kinds at least.
            EXPECT_GE(syncs, 6u);
            for (const char* kept : {"preferences.json", "Brambleon_1_0.save"})
                EXPECT_TRUE(fs::is_regular_file(data.Path() / kept)) << kept;
            EXPECT_FALSE(fs::is_empty(data.Path() / "userstats"));
        } else {
            EXPECT_EQ(syncs, 0u);
        }
    }
}

}  // namespace
