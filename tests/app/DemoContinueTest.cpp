#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/runner/Runner.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The bundled demo run twice on one data folder: the second run continues
// the game the first one saved.
TEST(AutoSaveDemo, ASecondRunOnTheSameDataFolderContinues) {
    testsupport::TempFolder data;
    app::RunnerOptions o;
    o.content = BRAMBLEON_CONTENT_DIR;
    o.data = data.Path();
    o.quiet = true;
    std::ostringstream out, err;
    const fs::path content(BRAMBLEON_CONTENT_DIR);
    EXPECT_EQ(app::RunScenarioFiles(o, {(content / "demo.scn").string()}, out, err), 0) << err.str();
    EXPECT_EQ(app::RunScenarioFiles(o, {(content / "continue.scn").string()}, out, err), 0) << err.str();
}

}  // namespace
