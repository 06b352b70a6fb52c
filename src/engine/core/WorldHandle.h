#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class World;

// What a world shares with its handles: the calls other threads hand to its
// frame thread, and whether it still runs. The world stops taking calls the
// moment it begins to shut down (they would never run), and lets go of
// itself at the end of its shutdown.
class PostedCalls {
public:
    explicit PostedCalls(World& world) : world_(&world) {}
    PostedCalls(const PostedCalls&) = delete;
    PostedCalls& operator=(const PostedCalls&) = delete;

    // Any thread. False, and `fn` not kept, once the world stopped taking calls.
    bool Add(std::function<void()> fn);
    // What was handed over so far, in the order it came.
    std::vector<std::function<void()>> TakeAll();
    // No more calls are taken; those waiting are dropped on the caller's thread.
    void StopTaking();
    void Forget();
    World* Owner() const;

private:
    mutable std::mutex mutex_;
    World* world_;
    bool taking_ = true;
    std::vector<std::function<void()>> calls_;
    // Set with a call kept, so that a frame with none takes no lock. A call
    // handed over just after the look waits for the next frame, as it would
    // had it come just after the lock.
    std::atomic<bool> waiting_{false};
};

// A reference to a world that may be kept anywhere and copied to any thread:
// it never dangles. Code that outlives a world, or runs on another thread,
// holds one of these instead of a World*.
class WorldHandle {
public:
    WorldHandle() = default;

    // Any thread: queues `fn` for the world's next frame (step 3). False, and
    // `fn` dropped, once the world has begun to shut down.
    bool Post(std::function<void()> fn) const;
    // The world, or null once it is gone. Only on the world's own frame
    // thread does the answer hold beyond the call.
    World* Get() const;

private:
    friend class World;
    explicit WorldHandle(std::weak_ptr<PostedCalls> calls) : calls_(std::move(calls)) {}
    std::weak_ptr<PostedCalls> calls_;
};

}  // namespace engine
