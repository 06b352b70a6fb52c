/*
 * Checks the threading promises of ServiceWorker: jobs run in order on one thread, WaitIdle covers
 * jobs added by jobs, and a pause can be cut short. Jobs report through captured locals, so each
 * test waits for the worker before it reads plain ones. The long pauses last ten seconds and the
 * time limits are two, which tells an early end from a full wait even on a slow machine.
 */
#include "services/ServiceWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace services {
namespace {

using namespace std::chrono_literals;

TEST(ServiceWorker, RunsJobsInOrderOnOneThreadOfItsOwn) {
    ServiceWorker worker;
    std::mutex m;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    auto job = [&](int n) {
        return [&, n] {
            std::lock_guard lock(m);
            order.push_back(n);
            threads.insert(std::this_thread::get_id());
        };
    };
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(worker.Add(job(n)));
    // A job that adds another: WaitIdle waits for that one too.
    ASSERT_TRUE(worker.Add([&] {
        // The sleep gives the test thread time to enter WaitIdle while this is the last job, with
        // the next one not yet added.
        std::this_thread::sleep_for(5ms);
        worker.Add(job(4));
    }));
    worker.WaitIdle();
    EXPECT_EQ(worker.Pending(), 0u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4}));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(ServiceWorker, StopCutsAPauseShortDropsWhatWaitsAndRefusesMore) {
    ServiceWorker worker;
    std::atomic<bool> paused{false}, pauseHeld{true}, laterRan{false};
    ASSERT_TRUE(worker.Add([&] {
        paused = true;
        pauseHeld = worker.Pause(10s);
    }));
    ASSERT_TRUE(worker.Add([&] { laterRan = true; }));
    while (!paused) std::this_thread::sleep_for(1ms);
    // The job that is running counts as well as the one waiting: 1 + 1 = 2.
    EXPECT_EQ(worker.Pending(), 2u);
    const auto start = std::chrono::steady_clock::now();
    worker.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(pauseHeld);
    EXPECT_FALSE(laterRan);
    EXPECT_FALSE(worker.Add([&] { laterRan = true; }));
    worker.WaitIdle();  // returns at once after a stop
    EXPECT_FALSE(laterRan);
}

TEST(ServiceWorker, APauseEndsEarlyWhenItsOwnerGivesUp) {
    ServiceWorker worker;
    std::atomic<bool> cancelled{false}, pauseHeld{true}, paused{false};
    ASSERT_TRUE(worker.Add([&] {
        paused = true;
        pauseHeld = worker.Pause(10s, [&] { return cancelled.load(); });
    }));
    while (!paused) std::this_thread::sleep_for(1ms);
    const auto start = std::chrono::steady_clock::now();
    // The flag is set before Wake, so a pause that looks again on waking finds it true.
    cancelled = true;
    worker.Wake();
    worker.WaitIdle();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(pauseHeld);
    // A short pause nobody cuts short is waited out.
    bool held = false;
    ASSERT_TRUE(worker.Add([&] { held = worker.Pause(1ms); }));
    worker.WaitIdle();
    EXPECT_TRUE(held);
}

}  // namespace
}  // namespace services
