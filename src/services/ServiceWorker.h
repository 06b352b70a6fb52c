#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace services {

// The one background thread of the local service backends. Jobs run one at a
// time, in the order they were given. A job never touches the world: what it
// found goes to the frame thread through the frame queue. The thread is made
// with the first job.
class ServiceWorker {
public:
    using Job = std::function<void()>;

    ServiceWorker() = default;
    // Stop().
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    // Any thread, a job included. False, and the job dropped, once stopping or
    // when no thread could be made.
    bool Add(Job job);
    // Blocks until nothing is queued or under way, jobs added by jobs
    // included. Not on the worker.
    void WaitIdle();
    // Jobs queued or under way.
    size_t Pending() const;

    // For jobs: waits `d` the way a slow network would, cut short by Stop or
    // by `cancelled` turning true (announced with Wake). False when cut short.
    bool Pause(std::chrono::nanoseconds d, const std::function<bool()>& cancelled = {});
    // Wakes pausing jobs to look at their `cancelled` again.
    void Wake();
    bool Stopping() const;

    // Cuts a pause short, drops the jobs not yet begun, lets the one under way
    // end and joins the thread. Later jobs are refused. Not on the worker.
    void Stop();

private:
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace services
