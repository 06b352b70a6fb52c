/*
 * Carries calls from other threads to a world's frame thread through one mutex-guarded queue,
 * which handles reach by weak pointer. Add fills it and TakeAll empties it; StopTaking closes it
 * for good, and Forget also clears the pointer that Owner hands out.
 */
#include "engine/core/WorldHandle.h"

namespace engine {

bool PostedCalls::Add(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    if (!taking_) return false;
    calls_.push_back(std::move(fn));
    waiting_.store(true, std::memory_order_release);
    return true;
}

std::vector<std::function<void()>> PostedCalls::TakeAll() {
    std::vector<std::function<void()>> out;
    if (!waiting_.load(std::memory_order_acquire)) return out;
    std::lock_guard lock(mutex_);
    // One swap keeps the lock short, and the caller gets the calls with it released, so a call
    // that posts again cannot deadlock here.
    out.swap(calls_);
    waiting_.store(false, std::memory_order_relaxed);
    return out;
}

void PostedCalls::StopTaking() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        taking_ = false;
        dropped.swap(calls_);
        waiting_.store(false, std::memory_order_relaxed);
    }
    // Destroyed outside the lock: what they hold may post again.
}

void PostedCalls::Forget() {
    std::lock_guard lock(mutex_);
    taking_ = false;
    world_ = nullptr;
}

World* PostedCalls::Owner() const {
    std::lock_guard lock(mutex_);
    return world_;
}

bool WorldHandle::Post(std::function<void()> fn) const {
    if (std::shared_ptr<PostedCalls> calls = calls_.lock()) return calls->Add(std::move(fn));
    return false;
}

World* WorldHandle::Get() const {
    if (std::shared_ptr<PostedCalls> calls = calls_.lock()) return calls->Owner();
    return nullptr;
}

}  // namespace engine
