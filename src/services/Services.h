#pragma once
#include "services/Analytics.h"
#include "services/Callbacks.h"
#include "services/CloudStore.h"
#include "services/LinkHandler.h"
#include "services/NativeDialogs.h"
#include "services/Permissions.h"
#include "services/ServiceSettings.h"
#include "services/SignIn.h"
#include "services/StoreReview.h"
#include "services/UserStats.h"

namespace services {

// One of each service for one run, as the app attaches it to a world:
//   world.SetShared(std::make_shared<services::Services>(settings, trace, log, post));
// The game reaches them through their interfaces (UserStats&, CloudStore&, ...).
// Destroying the bundle joins the cloud workers, so it must go before the
// queue that `post` feeds.
struct Services {
    Services(const ServiceSettings& settings, TraceSink trace, LogSink log, PostFn post);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Applies settings changed during a run (the runner's later `set` lines).
    // The data folder is fixed for the run.
    void Apply(const ServiceSettings& changed);

    ServiceSettings settings;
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
