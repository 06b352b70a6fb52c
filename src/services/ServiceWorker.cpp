#include "services/ServiceWorker.h"

#include <system_error>
#include <utility>

namespace services {

ServiceWorker::~ServiceWorker() { Stop(); }

bool ServiceWorker::Add(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { Loop(); });
            } catch (const std::system_error&) {
                // Out of threads: refused like after stopping.
                return false;
            }
        }
        queue_.push_back(std::move(job));
    }
    changed_.notify_all();
    return true;
}

void ServiceWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        // Whatever the job holds goes before it counts as done, so a waiter
        // never sees it idle with parts of the job still alive.
        job = nullptr;
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void ServiceWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ ? !busy_ : queue_.empty() && !busy_; });
}

size_t ServiceWorker::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + (busy_ ? 1 : 0);
}

bool ServiceWorker::Pause(std::chrono::nanoseconds d, const std::function<bool()>& cancelled) {
    std::unique_lock lock(mutex_);
    auto over = [&] { return stopping_ || (cancelled && cancelled()); };
    if (d <= std::chrono::nanoseconds::zero()) return !over();
    return !changed_.wait_for(lock, d, over);
}

void ServiceWorker::Wake() {
    // Taking the lock orders the caller's change before a pausing job's next
    // look at it, so the wake-up cannot slip in between the look and the wait.
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

bool ServiceWorker::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void ServiceWorker::Stop() {
    std::deque<Job> dropped;
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
        thread = std::move(thread_);
    }
    changed_.notify_all();
    if (thread.joinable()) thread.join();
    // Dropped here, on the stopping thread, once the worker is gone.
    dropped.clear();
}

}  // namespace services
