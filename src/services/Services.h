#pragma once
#include "services/Analytics.h"
#include "services/Callbacks.h"
#include "services/CloudStore.h"
#include "services/LinkHandler.h"
#include "services/NativeDialogs.h"
#include "services/Permissions.h"
#include "services/ServiceSettings.h"
#include "services/ServiceWorker.h"
#include "services/SignIn.h"
#include "services/StoreReview.h"
#include "services/UserStats.h"

namespace services {

// One of each service for one run, as the app attaches it to a world:
//   world.SetShared(std::make_shared<services::Services>(settings, trace, log, post));
// The game reaches them through their interfaces (UserStats&, CloudStore&, ...).
// The backends that work in the background share one worker thread; `post`
// is how that work reaches the frame thread, and must be safe to call after
// the world is gone (the app gives a world handle's Post).
struct Services {
    Services(const ServiceSettings& settings, TraceSink trace, LogSink log, PostFn post);
    // Stops the worker before any service goes, so no job outlives them.
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Applies settings changed during a run (the runner's later `set` lines).
    // The data folder is fixed for the run.
    void Apply(const ServiceSettings& changed);
    // Blocks until the worker has nothing queued or under way.
    void WaitIdle() { worker->WaitIdle(); }

    ServiceSettings settings;
    std::shared_ptr<ServiceWorker> worker = std::make_shared<ServiceWorker>();
    LocalUserStats userStats;
    LocalSignIn signIn;
    LocalCloudStore cloud;
    LocalNativeDialogs dialogs;
    LocalPermissions permissions;
    LocalStoreReview review;
    LocalLinkHandler links;
    LocalAnalytics analytics;
};

}  // namespace services
