#pragma once
#include <type_traits>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

// Waits a routine may co_await. Each co_await is written as a statement of its
// own (see the coroutine notes in docs/engine.md).
struct Seconds {
    double seconds;
    explicit Seconds(double s) : seconds(s) {}
};
struct RealSeconds {
    double seconds;
    explicit RealSeconds(double s) : seconds(s) {}
};
struct NextFrame {};
struct EndOfFrame {};

enum class WaitKind : uint8_t { Running, NextFrame, GameTime, RealTime, EndOfFrame, Child };

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    struct WaitAwaiter {
        promise_type* p;
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle) noexcept {}
        void await_resume() noexcept {}
    };
    struct ChildAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineScheduler* sched = nullptr;
        Component* owner = nullptr;
        // The component whose member function (or first argument) the body
        // is, when that is a component: the routine cannot outlive it, even
        // when it runs nested in, or was started on, another component.
        Component* self = nullptr;

        promise_type() = default;
        // Unconstrained on purpose: GCC 12 passes over a constrained one here.
        template <class First, class... Args>
        explicit promise_type(First& first, Args&...) noexcept {
            using Body = std::remove_reference_t<First>;
            if constexpr (std::is_convertible_v<Body*, Component*>) self = &first;
        }

        promise_type* parent = nullptr;
        promise_type* child = nullptr;
        uint64_t id = 0;
        uint64_t waitFrame = 0;
        double waitStart = 0;
        double waitFor = 0;
        WaitKind wait = WaitKind::Running;
        bool stopped = false;
        bool finished = false;

        // Frames come from a per-thread store of freed ones, so that a routine
        // started again and again in play costs no heap allocation.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(Seconds s) noexcept;
        WaitAwaiter await_transform(RealSeconds s) noexcept;
        WaitAwaiter await_transform(NextFrame) noexcept;
        WaitAwaiter await_transform(EndOfFrame) noexcept;
        ChildAwaiter await_transform(Routine&& nested) noexcept { return ChildAwaiter{nested.Release()}; }
        ChildAwaiter await_transform(Routine& nested) noexcept { return ChildAwaiter{nested.Release()}; }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    explicit operator bool() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// The world's list of live routines, resumed in the order they were started.
// It owns every coroutine frame once started; frames are destroyed only when
// no routine is executing, so a routine may stop itself or its siblings.
class RoutineScheduler {
public:
    struct Clock {
        uint64_t frame = 0;
        double time = 0;
        double realtime = 0;
        bool pastEndOfFrame = false;  // end-of-frame waits asked now go to the next frame
    };

    RoutineScheduler() { list_.reserve(256); }
    ~RoutineScheduler() { DestroyAll(); }
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void SetClock(const Clock* clock) { clock_ = clock; }
    const Clock& GetClock() const { return *clock_; }

    RoutineHandle Start(Component* owner, Routine r);
    void Stop(RoutineHandle h);
    // The routines started on `owner` (StopAllRoutines, deactivation).
    void StopAllOf(const Component* owner);
    // On destruction: those, and every routine whose body is the component's,
    // with the routines that wait on them.
    void EndWith(const Component* component);
    bool IsRunning(RoutineHandle h) const;

    void ResumeDue();         // frame step: waits on time and next frame
    void ResumeEndOfFrame();  // after rendering
    size_t LiveCount() const;
    void DestroyAll();

    // Used by the promise.
    void Register(Routine::promise_type& p, Component* owner);
    void Unregister(Routine::promise_type& p);
    void OnFinished(Routine::promise_type& p);
    void ReportException(Routine::promise_type& p);
    void WaitsForEndOfFrame() { endOfFrameWaits_ = true; }

private:
    void Resume(Routine::promise_type* p);
    void MarkStopped(Routine::promise_type* p);
    void Compact();

    std::vector<Routine::promise_type*> list_;
    const Clock* clock_ = nullptr;
    uint64_t nextId_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
    // Some routine may wait for the end of a frame: most frames none does,
    // and the look through every routine for one is left out.
    bool endOfFrameWaits_ = false;
};

}  // namespace engine
