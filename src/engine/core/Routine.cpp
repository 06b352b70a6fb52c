/*
 * Runs coroutines across frames. A started routine runs at once up to its first wait, which is
 * recorded in its promise, and the per-frame passes resume it when that wait is over. A nested
 * routine joins the same list, and control goes from parent to child and back by symmetric
 * transfer, without a further Resume call. Stopping and finishing only set flags; Compact destroys
 * the frames once depth_ shows that no routine is executing. The clock must be set before a
 * routine waits, because each wait reads it.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <new>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.finished = true;
    if (p.sched) p.sched->OnFinished(p);
    promise_type* parent = p.parent;
    // A stopped parent stays suspended, even though its child ran to the end; Compact then
    // destroys both.
    if (parent && !parent->stopped && !parent->finished && parent->child == &p) {
        parent->child = nullptr;
        parent->wait = WaitKind::Running;
        return Handle::from_promise(*parent);
    }
    return std::noop_coroutine();
}

// The child runs in place of the parent, which stays in WaitKind::Child; neither per-frame pass
// resumes that kind, so only the child's end can wake it.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& pp = parent.promise();
    auto& cp = child.promise();
    cp.parent = &pp;
    pp.child = &cp;
    pp.wait = WaitKind::Child;
    pp.sched->Register(cp, pp.owner);
    // A routine that stopped itself still runs on to its next co_await. If that is a nested
    // routine, the child is marked too and never begins, and both frames go in the next Compact.
    if (pp.stopped) {
        cp.stopped = true;
        return std::noop_coroutine();
    }
    return child;
}

// Under the address checker every frame is its own allocation, so that a
// frame used after it ended is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define BRAMBLEON_PLAIN_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRAMBLEON_PLAIN_FRAMES 1
#endif
#endif

#if defined(BRAMBLEON_PLAIN_FRAMES)
void* Routine::promise_type::operator new(std::size_t size) { return ::operator new(size); }
void Routine::promise_type::operator delete(void* frame, std::size_t) noexcept { ::operator delete(frame); }
#else
namespace {

// Freed frames by size in steps of 64 bytes; larger ones go back to the heap.
// Each list is a chain through the frames themselves. The store itself is
// plain data, so a frame freed during the thread's own teardown still finds
// it; the lists are handed back to the heap when the thread ends.
struct FrameStore {
    static constexpr std::size_t Step = 64;
    static constexpr std::size_t Classes = 32;
    struct Free {
        Free* next;
    };
    Free* free[Classes];
    bool closed;

    // Rounds up to whole steps: 200 bytes give class 4, a block of 256. The largest kept class is
    // 31, or 1984 bytes. Take and Give must agree on this, since a reused block serves any size of
    // its class.
    static std::size_t ClassOf(std::size_t size) { return (size + Step - 1) / Step; }
    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= Classes) return ::operator new(size);
        if (Free* f = free[c]) {
            free[c] = f->next;
            return f;
        }
        return ::operator new(c * Step);
    }
    void Give(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= Classes || closed) return ::operator delete(frame);
        // The link is written over the dead frame's own memory, so keeping a frame needs no
        // allocation and this can stay noexcept.
        free[c] = new (frame) Free{free[c]};
    }
    void Close() noexcept {
        closed = true;
        for (Free*& head : free)
            while (head) ::operator delete(std::exchange(head, head->next));
    }
};

thread_local FrameStore t_frames{};

struct FrameStoreCloser {
    FrameStoreCloser() = default;
    FrameStoreCloser(const FrameStoreCloser&) = delete;
    FrameStoreCloser& operator=(const FrameStoreCloser&) = delete;
    ~FrameStoreCloser() { t_frames.Close(); }
};

// Passing through here constructs the closer, which registers the thread's clean-up. operator
// delete goes to t_frames directly, so it does not touch a closer that may already be destroyed.
FrameStore& Frames() {
    thread_local FrameStoreCloser closer;
    return t_frames;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Frames().Take(size); }
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { t_frames.Give(frame, size); }
#endif

// Runs inside the coroutine's implicit catch block, which is what lets ReportException rethrow the
// current exception to read its text. The routine then goes on to its final suspend like one that
// ended normally.
void Routine::promise_type::unhandled_exception() noexcept {
    if (sched) sched->ReportException(*this);
}

namespace {
Routine::WaitAwaiter Wait(Routine::promise_type& p, WaitKind kind, double seconds, double start) {
    const auto& c = p.sched->GetClock();
    p.wait = kind;
    p.waitFrame = c.frame;
    p.waitStart = start;
    p.waitFor = seconds;
    if (kind == WaitKind::EndOfFrame) {
        // Asked after the end of frame 10, the wait is stored for frame 11, so ResumeEndOfFrame
        // passes over it until then.
        if (c.pastEndOfFrame) p.waitFrame = c.frame + 1;
        p.sched->WaitsForEndOfFrame();
    }
    return {&p};
}
}  // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(Seconds s) noexcept {
    return Wait(*this, WaitKind::GameTime, s.seconds, sched->GetClock().time);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(RealSeconds s) noexcept {
    return Wait(*this, WaitKind::RealTime, s.seconds, sched->GetClock().realtime);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) noexcept {
    return Wait(*this, WaitKind::NextFrame, 0, 0);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) noexcept {
    return Wait(*this, WaitKind::EndOfFrame, 0, 0);
}

// Ids start at 1, as 0 means no routine in a RoutineHandle. The counts raised here are lowered by
// Unregister through the same two pointers, so owner and self must not change in between, and both
// components must still exist when the frame is destroyed.
void RoutineScheduler::Register(Routine::promise_type& p, Component* owner) {
    p.sched = this;
    p.owner = owner;
    p.id = ++nextId_;
    if (owner) ++owner->liveRoutines_;
    if (p.self == owner) p.self = nullptr;  // one tie is enough
    if (p.self) ++p.self->liveRoutines_;
    list_.push_back(&p);
}

void RoutineScheduler::Unregister(Routine::promise_type& p) {
    if (p.owner) --p.owner->liveRoutines_;
    if (p.self) --p.self->liveRoutines_;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    Register(h.promise(), owner);
    // The id is copied out first: a routine that finishes in its first run is destroyed by the
    // Compact below, and its promise with it.
    RoutineHandle handle{h.promise().id};
    Resume(&h.promise());
    if (depth_ == 0) Compact();
    return handle;
}

// Calls nest when a routine starts another, so depth_ is a count and not a flag; Compact does
// nothing until the outermost call has returned.
void RoutineScheduler::Resume(Routine::promise_type* p) {
    p->wait = WaitKind::Running;
    ++depth_;
    Routine::Handle::from_promise(*p).resume();
    --depth_;
}

void RoutineScheduler::OnFinished(Routine::promise_type& p) {
    p.wait = WaitKind::Running;
    dirty_ = true;
}

void RoutineScheduler::ReportException(Routine::promise_type& p) {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    // The whole chain ends: a parent must not carry on past a failed step.
    for (auto* q = p.parent; q; q = q->parent) MarkStopped(q);
    if (p.owner)
        p.owner->GetWorld().GetLog().Error("routine of " + p.owner->GetObject().Name() + " failed: " + what);
}

// Walks down to the nested routines but not up, so callers that must also end the waiting parents
// start from those.
void RoutineScheduler::MarkStopped(Routine::promise_type* p) {
    for (; p; p = p->child) {
        p->stopped = true;
        dirty_ = true;
    }
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!h) return;
    for (auto* p : list_)
        if (p->id == h.id) {
            MarkStopped(p);
            break;
        }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    // The count drops only when a frame is destroyed, so zero proves that no listed routine is
    // tied to this component and the scan can be skipped.
    if (owner->liveRoutines_ == 0) return;
    for (auto* p : list_)
        if (p->owner == owner && !p->stopped) MarkStopped(p);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::EndWith(const Component* component) {
    if (component->liveRoutines_ == 0) return;
    for (auto* p : list_) {
        if (p->stopped) continue;
        if (p->owner == component) {
            MarkStopped(p);
        } else if (p->self == component) {
            // Its body belongs to the component that goes; the routines that
            // wait on it cannot carry on past it either.
            Routine::promise_type* top = p;
            while (top->parent) top = top->parent;
            MarkStopped(top);
        }
    }
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    for (auto* p : list_)
        if (p->id == h.id) return !p->stopped && !p->finished;
    return false;
}

void RoutineScheduler::ResumeDue() {
    const Clock& c = *clock_;
    // Index loop: routines started while resuming are appended and checked too,
    // but their waits began this frame, so they are not due before the next.
    for (size_t i = 0; i < list_.size(); ++i) {
        Routine::promise_type* p = list_[i];
        // A wait made in frame 10 is due in frame 11 at the earliest, even for zero seconds.
        if (p->stopped || p->finished || c.frame <= p->waitFrame) continue;
        bool due = false;
        switch (p->wait) {
            case WaitKind::NextFrame: due = true; break;
            // The small allowance absorbs rounding: ten steps of 0.1 add up to slightly less than
            // 1.0, and without it a one-second wait would last a frame longer.
            case WaitKind::GameTime: due = c.time - p->waitStart + 1e-9 >= p->waitFor; break;
            case WaitKind::RealTime: due = c.realtime - p->waitStart + 1e-9 >= p->waitFor; break;
            default: break;
        }
        if (due) Resume(p);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    if (!endOfFrameWaits_) {
        Compact();
        return;
    }
    const Clock& c = *clock_;
    // Found again on the way: those that wait for a later frame's end keep
    // it, and whoever waits anew while resuming sets it again.
    endOfFrameWaits_ = false;
    for (size_t i = 0; i < list_.size(); ++i) {
        Routine::promise_type* p = list_[i];
        if (p->stopped || p->finished || p->wait != WaitKind::EndOfFrame) continue;
        if (p->waitFrame > c.frame) {
            endOfFrameWaits_ = true;
            continue;
        }
        Resume(p);
    }
    Compact();
}

size_t RoutineScheduler::LiveCount() const {
    size_t n = 0;
    for (auto* p : list_) n += (!p->stopped && !p->finished) ? 1 : 0;
    return n;
}

// Filters the list in place and keeps the start order: with B finished, A B C becomes A C and w
// ends at 2. Unregister comes before destroy because the promise it reads lives inside the frame.
void RoutineScheduler::Compact() {
    if (!dirty_ || depth_ > 0) return;
    dirty_ = false;
    size_t w = 0;
    for (size_t i = 0; i < list_.size(); ++i) {
        Routine::promise_type* p = list_[i];
        if (p->stopped || p->finished) {
            Unregister(*p);
            Routine::Handle::from_promise(*p).destroy();
        } else {
            list_[w++] = p;
        }
    }
    list_.resize(w);
}

// Takes every routine, finished or not, and does not look at depth_, so it must not be called from
// within a running routine.
void RoutineScheduler::DestroyAll() {
    for (auto* p : list_) {
        Unregister(*p);
        Routine::Handle::from_promise(*p).destroy();
    }
    list_.clear();
}

}  // namespace engine
