#pragma once
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/UiCall.h"

namespace engine {

// An interface event (a button's click, a slider's change): the calls wired in
// the editor, then the listeners added by code, each list in the order given.
// The editor calls carry only their own fixed argument; code listeners get the
// event's arguments.
template <class... Args>
class UiEvent {
public:
    std::vector<UiCall> calls;

    ListenerId Listen(std::function<void(Args...)> fn) { return listeners_.Add(std::move(fn)); }
    // Goes away by itself when `owner` dies.
    ListenerId Listen(const Tracked* owner, std::function<void(Args...)> fn) {
        return listeners_.AddOwned(owner, std::move(fn));
    }
    bool StopListening(ListenerId id) { return listeners_.Remove(id); }
    void RemoveListenersOf(const Tracked* owner) { listeners_.RemoveOwnedBy(owner); }
    // Code listeners only; the editor calls stay, as wiring does.
    void ClearListeners() { listeners_.Clear(); }
    size_t ListenerCount() const { return listeners_.Count(); }
    bool Empty() const { return calls.empty() && listeners_.Count() == 0; }

    void Raise(Args... args) {
        // Copy: a call may rewire this very event.
        auto wired = calls;
        for (auto& c : wired) c.Raise();
        listeners_.Raise(args...);
    }

private:
    Event<Args...> listeners_;
};

template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
    static void Read(UiEvent<Args...>& out, const Json& j, FieldContext& ctx) { ReadField(out.calls, j, ctx); }
};

}  // namespace engine
