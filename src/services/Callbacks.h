#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Trace.h"

namespace services {

using TraceSink = std::function<void(const std::string&)>;
using LogSink = std::function<void(engine::LogLevel, const std::string&)>;
// Queues a callback for the frame thread (the app wires it to a world
// handle's Post, which drops it once the world is shutting down).
using PostFn = std::function<void(std::function<void()>)>;

// Where a service's trace and log lines go and how it reaches the frame
// thread. Trace and log are only ever called on the frame thread; post may be
// called from any thread.
struct ServiceSinks {
    TraceSink trace;
    LogSink log;
    PostFn post;

    void Trace(const std::string& text) const {
        if (trace) trace(text);
    }
    void Log(engine::LogLevel level, const std::string& text) const {
        if (log) log(level, text);
    }
    void Warning(const std::string& text) const { Log(engine::LogLevel::Warning, text); }
    // Without a frame loop (a tool, a bare test) there is nobody to drain a
    // queue, so the callback runs at once.
    void Post(std::function<void()> fn) const {
        if (post)
            post(std::move(fn));
        else
            fn();
    }
};

// Keeps a callback registered for as long as it lives (the game holds one per
// callback for its component's lifetime, like any listener registration).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    bool Active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// Listeners of one kind of service callback, called in registration order on
// the frame thread. A listener dropped while others are being called is not
// called any more; the list may die before its subscriptions.
template <class Arg>
class CallbackList {
public:
    using Fn = std::function<void(const Arg&)>;

    [[nodiscard]] Subscription Add(Fn fn) {
        const uint64_t id = state_->nextId++;
        state_->entries.push_back({id, std::move(fn)});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock())
                std::erase_if(state->entries, [id](const Entry& e) { return e.id == id; });
        });
    }

    void Call(const Arg& arg) const {
        std::vector<uint64_t> ids;
        ids.reserve(state_->entries.size());
        for (const Entry& e : state_->entries) ids.push_back(e.id);
        for (uint64_t id : ids) {
            auto it = std::find_if(state_->entries.begin(), state_->entries.end(),
                                   [id](const Entry& e) { return e.id == id; });
            if (it == state_->entries.end()) continue;
            Fn fn = it->fn;  // a copy: the listener may drop itself while running
            fn(arg);
        }
    }

    size_t Count() const { return state_->entries.size(); }

private:
    struct Entry {
        uint64_t id;
        Fn fn;
    };
    struct State {
        std::vector<Entry> entries;
        uint64_t nextId = 1;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace services
