/*
 * Stands in for the frame loop in service tests and adds small file and process helpers. FakeFrame
 * hands out sinks that append trace and log lines to its vectors and put posted functions in a
 * queue, which waits until the test calls Drain. Posting takes the lock and may come from another
 * thread; trace and log take no lock and instead expect the thread that built the frame. The sinks
 * capture the frame's address, so it has to outlive their use.
 */
#pragma once
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "services/Callbacks.h"

namespace services::testing {

namespace fs = std::filesystem;

using TempFolder = testsupport::TempFolder;

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using testsupport::Listing;

// The id of a process that has certainly ended.
inline pid_t DeadPid() {
    pid_t pid = ::fork();
    // The child leaves through _exit, so it runs none of the exit handlers and flushes none of the
    // buffers it copied from the test process.
    if (pid == 0) ::_exit(0);
    // Waiting reaps the child; until then its id would still belong to a zombie.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// Stands in for the world: a queue drained on the test's thread (the frame
// thread), and the trace and log the services write.
class FakeFrame {
public:
    ServiceSinks Sinks() {
        return ServiceSinks{
            [this](const std::string& line) {
                ExpectFrameThread();
                trace.push_back(line);
            },
            [this](engine::LogLevel level, const std::string& text) {
                ExpectFrameThread();
                log.push_back(std::string(engine::LogLevelName(level)) + " " + text);
            },
            [this](std::function<void()> fn) {
                std::lock_guard lock(mutex_);
                queue_.push_back(std::move(fn));
            }};
    }

    // Step 3 of a frame: runs what was queued before it started.
    size_t Drain() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard lock(mutex_);
            // Swapping under the lock and running outside it lets a function post again without
            // deadlock. What it posts waits for the next Drain: one function that posts another
            // gives a return of 1 and leaves Queued at 1.
            now.swap(queue_);
        }
        draining_ = true;
        for (auto& fn : now) fn();
        draining_ = false;
        return now.size();
    }
    size_t Queued() const {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }
    bool Draining() const { return draining_ && std::this_thread::get_id() == frameThread_; }

    bool Traced(const std::string& line) const { return std::count(trace.begin(), trace.end(), line) > 0; }
    bool Logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::vector<std::string> trace;
    std::vector<std::string> log;

private:
    void ExpectFrameThread() const {
        EXPECT_EQ(std::this_thread::get_id(), frameThread_) << "trace or log written off the frame thread";
    }
    const std::thread::id frameThread_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    bool draining_ = false;
};

}  // namespace services::testing
