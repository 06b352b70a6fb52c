// The bundled demo, played by the real runner, prints exactly the trace stored
// beside the tests: any change to what the game does on its way shows here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct DemoRun {
    int status = -1;
    std::string out;
};

// `brambleon demo`, its temporary data folder under `tmp`.
DemoRun PlayDemo(const std::string& tmp) {
    DemoRun r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    std::string tmpdir = "TMPDIR=" + tmp;
    std::vector<std::string> args = {BRAMBLEON_RUNNER, "demo", "--content", BRAMBLEON_CONTENT_DIR};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        char* envp[] = {tmpdir.data(), nullptr};
        ::execve(argv[0], argv.data(), envp);
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(DemoTrace, IsExactlyTheStoredOne) {
    const std::string expected = ReadFile(BRAMBLEON_TEST_DATA_DIR "/demo_trace.txt");
    ASSERT_FALSE(expected.empty());
    testsupport::TempFolder tmp;
    const DemoRun r = PlayDemo(tmp.Path().string());
    EXPECT_EQ(r.status, 0);
    // Byte for byte; on a difference, the first line that differs is named.
    if (r.out != expected) {
        std::istringstream a(r.out), b(expected);
        std::string la, lb;
        int line = 0;
        bool moreA = true, moreB = true;
        do {
            ++line;
            moreA = static_cast<bool>(std::getline(a, la));
            moreB = static_cast<bool>(std::getline(b, lb));
        } while (moreA && moreB && la == lb);
        ADD_FAILURE() << "the trace differs from line " << line << ":\n  printed: " << (moreA ? la : "(nothing)")
                      << "\n  stored:  " << (moreB ? lb : "(nothing)");
    }
}
