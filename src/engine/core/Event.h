#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

using ListenerId = uint64_t;

// An ordered list of listeners. Listeners added during an invocation are first
// called by the next one; a listener removed during an invocation is not called
// by it any more. A listener may name an owner: it goes when the owner dies.
template <class... Args>
class Event {
public:
    ListenerId Add(std::function<void(Args...)> fn) { return AddOwned(nullptr, std::move(fn)); }

    ListenerId AddOwned(const Tracked* owner, std::function<void(Args...)> fn) {
        Entry e;
        e.id = ++nextId_;
        e.fn = std::move(fn);
        e.owned = owner != nullptr;
        if (owner) e.owner = owner->Token();
        entries_.push_back(std::move(e));
        return nextId_;
    }

    bool Remove(ListenerId id) {
        for (auto& e : entries_)
            if (e.id == id && !e.removed) {
                e.removed = true;
                Compact();
                return true;
            }
        return false;
    }

    void RemoveOwnedBy(const Tracked* owner) {
        auto token = owner->Token();
        for (auto& e : entries_)
            if (e.owned && !e.owner.owner_before(token) && !token.owner_before(e.owner)) e.removed = true;
        Compact();
    }

    void Clear() {
        for (auto& e : entries_) e.removed = true;
        Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (auto& e : entries_) n += Live(e) ? 1 : 0;
        return n;
    }

    void Raise(Args... args) {
        // Undone however the call ends, a throwing listener included, so
        // removed listeners are still swept away afterwards.
        struct Depth {
            Event& e;
            explicit Depth(Event& ev) : e(ev) { ++e.depth_; }
            ~Depth() {
                --e.depth_;
                e.Compact();
            }
        } depth(*this);
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!Live(entries_[i])) continue;
            // Copy: the listener may add listeners and so move the list.
            auto fn = entries_[i].fn;
            fn(args...);
        }
    }

private:
    struct Entry {
        ListenerId id = 0;
        std::function<void(Args...)> fn;
        bool owned = false;
        std::weak_ptr<char> owner;
        bool removed = false;
    };
    static bool Live(const Entry& e) { return !e.removed && !(e.owned && e.owner.expired()); }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !Live(e); });
    }

    std::vector<Entry> entries_;
    ListenerId nextId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
