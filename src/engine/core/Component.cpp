/*
 * Gives a component its enabled switch, its timed routines and its delayed calls to handlers by
 * name. Routines run in the world's scheduler, and the component holds only handles. A delayed
 * call is itself a routine, CallRoutine, whose handle is kept in invokes_ beside the handler's
 * name so that it can be cancelled or queried later.
 */
#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

Log& Component::GetLog() const { return world_->GetLog(); }

const std::string& Component::TypeName() const {
    static const std::string unnamed = "Component";
    return desc_ ? desc_->name : unnamed;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on || destroyed_) return;
    enabled_ = on;
    // Must follow the change to enabled_, which the skip flag is computed from.
    UpdateFrameSkip();
    world_->Lists().Switched();
    world_->OnComponentEnabled(*this, on);
}

bool Component::IsLiveAndEnabled() const { return !destroyed_ && enabled_ && object_->LiveInTree(); }

RoutineHandle Component::StartRoutine(Routine r) {
    // A refused start logs a warning and returns a default handle. Being disabled alone doesn't
    // refuse it.
    if (destroyed_ || !object_->LiveInTree()) {
        world_->GetLog().Warning("routine not started: " + object_->Name() + " is inactive");
        return {};
    }
    return world_->Routines().Start(this, std::move(r));
}

void Component::StopRoutine(RoutineHandle h) { world_->Routines().Stop(h); }
void Component::StopAllRoutines() { world_->Routines().StopAllOf(this); }
bool Component::IsRoutineRunning(RoutineHandle h) const { return world_->Routines().IsRunning(h); }

// The handler name is taken by value because the coroutine outlives the caller's string. The name
// is looked up again on each round, and a missing handler only logs a warning, so a repeating call
// goes on.
Routine Component::CallRoutine(std::string handler, double delay, double rate, bool repeat) {
    co_await Seconds(delay);
    for (;;) {
        const HandlerDesc* h = desc_ ? desc_->FindHandler(handler) : nullptr;
        if (h) {
            h->call(*this, {});
        } else {
            world_->GetLog().Warning("no handler \"" + handler + "\" on " + object_->Name() + " to invoke");
        }
        if (!repeat) break;
        co_await Seconds(rate);
    }
}

void Component::CallLater(const std::string& handler, double delay) {
    // Drops entries whose routine has ended, so the list doesn't grow with every call made.
    std::erase_if(invokes_, [this](auto& e) { return !world_->Routines().IsRunning(e.second); });
    invokes_.emplace_back(handler, StartRoutine(CallRoutine(handler, delay, 0, false)));
}

void Component::CallRepeating(const std::string& handler, double delay, double rate) {
    std::erase_if(invokes_, [this](auto& e) { return !world_->Routines().IsRunning(e.second); });
    invokes_.emplace_back(handler, StartRoutine(CallRoutine(handler, delay, rate, true)));
}

void Component::CancelCalls(const std::string& handler) {
    // The same handler may be queued several times; all its entries are stopped before their
    // handles are erased.
    for (auto& [name, h] : invokes_)
        if (name == handler) world_->Routines().Stop(h);
    std::erase_if(invokes_, [&](auto& e) { return e.first == handler; });
}

void Component::CancelCalls() {
    for (auto& e : invokes_) world_->Routines().Stop(e.second);
    invokes_.clear();
}

bool Component::IsCallPending(const std::string& handler) const {
    for (auto& [name, h] : invokes_)
        if (name == handler && world_->Routines().IsRunning(h)) return true;
    return false;
}

}  // namespace engine
