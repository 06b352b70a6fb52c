// The window front end is a module the runner loads from beside itself, and
// only when a window or a screenshot is asked for: a run that needs neither
// never loads SDL. Played through the real runner, which the dynamic loader
// tells on (LD_DEBUG=files names every library it loads).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string err;
};

// `runner ARGS...`, standard output dropped, standard error kept.
Ran RunProcess(const fs::path& runner, const std::vector<std::string>& args, const fs::path& tmp) {
    const fs::path errFile = tmp / "stderr.txt";
    std::vector<std::string> argv = {runner.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string tmpdir = "TMPDIR=" + tmp.string();
    std::string debug = "LD_DEBUG=files";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> cargs;
        for (auto& a : argv) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        char* envp[] = {tmpdir.data(), debug.data(), nullptr};
        ::execve(cargs[0], cargs.data(), envp);
        ::_exit(127);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    std::ifstream in(errFile);
    std::ostringstream text;
    text << in.rdbuf();
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, text.str()};
}

bool LoadedSdl(const Ran& r) { return r.err.find("libSDL2") != std::string::npos; }

fs::path Scenario(const fs::path& folder, const std::string& name, const std::string& text) {
    const fs::path file = folder / name;
    std::ofstream(file) << text;
    return file;
}

TEST(WindowModule, SdlIsLoadedOnlyForAScreenshot) {
    testsupport::TempFolder dir;
    const fs::path png = dir.Path() / "shot.png";
    const fs::path plain = Scenario(dir.Path(), "plain.scn", "launch\nframes 2\n");
    const fs::path shot = Scenario(dir.Path(), "shot.scn", "launch\nframes 2\nscreenshot " + png.string() + "\n");

    const struct {
        std::vector<std::string> args;
        bool sdl;
    } cases[] = {
        {{"--help"}, false},
        {{"play", "--quiet", "--content", BRAMBLEON_CONTENT_DIR, plain.string()}, false},
        {{"play", "--quiet", "--content", BRAMBLEON_CONTENT_DIR, shot.string()}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        Ran r = RunProcess(BRAMBLEON_RUNNER, c.args, dir.Path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(LoadedSdl(r), c.sdl) << r.err;
    }
    std::ifstream written(png, std::ios::binary);
    char magic[4] = {};
    written.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// A runner whose module is not beside it plays as before, and refuses a
// window or a screenshot saying which file is missing.
TEST(WindowModule, WithoutTheModuleFileWindowAndScreenshotSaySo) {
    testsupport::TempFolder dir;
    const fs::path lonely = dir.Path() / "brambleon";
    std::error_code ec;
    fs::create_hard_link(BRAMBLEON_RUNNER, lonely, ec);  // another file system: a copy
    if (ec) fs::copy_file(BRAMBLEON_RUNNER, lonely, ec);
    ASSERT_FALSE(ec) << ec.message();
    const fs::path plain = Scenario(dir.Path(), "plain.scn", "launch\nframes 2\n");
    const fs::path shot = Scenario(dir.Path(), "shot.scn", "launch\nframes 2\nscreenshot a.png\n");
    const std::string missing = (dir.Path() / "brambleon-window.so").string();

    const struct {
        std::vector<std::string> args;
        int status;
        bool namesTheModule;
    } cases[] = {
        {{"window", "--content", BRAMBLEON_CONTENT_DIR}, 2, true},
        {{"play", "--quiet", "--content", BRAMBLEON_CONTENT_DIR, shot.string()}, 2, true},
        {{"play", "--quiet", "--content", BRAMBLEON_CONTENT_DIR, plain.string()}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        Ran r = RunProcess(lonely, c.args, dir.Path());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.find("missing: there is no " + missing) != std::string::npos, c.namesTheModule) << r.err;
        EXPECT_FALSE(LoadedSdl(r)) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "a.png"));
}

}  // namespace
