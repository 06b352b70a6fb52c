/*
 * Builds one of each service from the same settings and the same three sinks, and passes later
 * setting changes on to them. Each service keeps its own state, so a new value in `settings`
 * reaches it only through the setter calls in Apply.
 */
#include "services/Services.h"

namespace services {

namespace {
ServiceSinks Sinks(TraceSink trace, LogSink log, PostFn post) {
    return ServiceSinks{std::move(trace), std::move(log), std::move(post)};
}
}  // namespace

// Members are made in the order the struct declares them; `worker` has to stay above `cloud`,
// which is given it here.
Services::Services(const ServiceSettings& s, TraceSink trace, LogSink log, PostFn post)
    : settings(s),
      userStats(s, Sinks(trace, log, post)),
      signIn(s, Sinks(trace, log, post)),
      cloud(s, Sinks(trace, log, post), worker),
      dialogs(Sinks(trace, log, post)),
      permissions(s, Sinks(trace, log, post)),
      review(Sinks(trace, log, post)),
      links(s, Sinks(trace, log, post)),
      analytics(Sinks(trace, log, post)) {
    cloud.SetPace({s.cloudPace.queryDelay, s.cloudPace.chunkBytes, s.cloudPace.chunkDelay});
}

Services::~Services() { worker->Stop(); }

void Services::Apply(const ServiceSettings& changed) {
    // Saved around the whole-struct assignment, which would overwrite them; `settings` then goes
    // on showing the values the run started with.
    const std::filesystem::path dataDir = settings.dataDir;
    const bool durableWrites = settings.durableWrites;
    settings = changed;
    settings.dataDir = dataDir;
    settings.durableWrites = durableWrites;
    userStats.SetInitialised(settings.statsInitialised);
    userStats.SetUser(settings.userId);
    userStats.SetFaults(settings.statsFaults);
    signIn.Configure(settings.signIn, settings.userId);
    cloud.SetFolder(settings.cloudDir);
    cloud.SetPace({settings.cloudPace.queryDelay, settings.cloudPace.chunkBytes, settings.cloudPace.chunkDelay});
    permissions.SetAnswer(settings.permissionAnswer);
    links.SetAllowedSchemes(settings.linkSchemes);
    links.SetStorePageLink(settings.storePageLink);
}

}  // namespace services
