/*
 * Reports an app activation to analytics each time the game returns from a pause. Pause changes
 * arrive through the content handler or NotifyApplicationPause, and both end in
 * OnApplicationPause, which remembers the last state.
 */
#include "game/platform/FacebookManager.h"

#include "engine/core/World.h"
#include "game/platform/PlatformServices.h"

namespace game {

namespace {
void ReportActivation(services::Analytics& analytics) {
    analytics.ActivateApp();
    analytics.LogAppEvent(FacebookManager::ActivateAppEvent);
}
}  // namespace

void FacebookManager::Describe(engine::TypeBuilder<FacebookManager>& d) {
    d.HandlerFn("OnApplicationPause", engine::ArgKind::Int,
                [](FacebookManager& f, const engine::HandlerArg& a) { f.OnApplicationPause(a.i != 0); });
}

void FacebookManager::OnApplicationPause(bool pauseStatus) {
    // Only a change from paused to running counts: true, true, false, false activates once. The
    // old state must be read before the next line overwrites it.
    const bool returned = paused_ && !pauseStatus;
    paused_ = pauseStatus;
    if (returned) Activate();
}

void FacebookManager::Activate() {
    services::Services* s = FindServices(GetWorld());
    if (!s) return;
    services::Analytics* analytics = &s->analytics;
    // Initialise is asked for only when needed; the report then waits for its callback, so both
    // paths send the same two calls.
    if (analytics->IsInitialised()) {
        ReportActivation(*analytics);
        return;
    }
    // The provider calls back only while it still exists, so the pointer holds.
    analytics->Initialise([analytics] { ReportActivation(*analytics); });
}

void NotifyApplicationPause(engine::World& world, bool paused) {
    for (FacebookManager* f : world.FindAll<FacebookManager>()) f->OnApplicationPause(paused);
}

}  // namespace game
