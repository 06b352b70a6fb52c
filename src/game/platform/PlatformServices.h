#pragma once
#include <exception>
#include <string>

#include "engine/core/World.h"
#include "services/Services.h"

namespace game {

// The outside services of this run, or null in a world that has none (a bare
// test world, a tool). Every platform adapter asks first and does nothing
// without them.
inline services::Services* FindServices(engine::World& world) { return world.FindShared<services::Services>(); }

// Runs one step of ours and logs whatever it throws: a failure in a service
// callback or a frame hook must not reach the service's listener loop or the
// frame, it only costs that one step.
template <class F>
void Guarded(engine::World& world, const std::string& where, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        world.GetLog().Error(where + " failed: " + e.what());
    } catch (...) {
        world.GetLog().Error(where + " failed");
    }
}

}  // namespace game
