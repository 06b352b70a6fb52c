/*
 * Writes app events as trace lines and completes initialisation through a posted callback. Logging
 * does not wait for that callback.
 */
#include "services/Analytics.h"

#include <charconv>

#include "engine/core/Trace.h"

namespace services {

void LocalAnalytics::Initialise(std::function<void()> done) {
    // The posted callback holds a weak token, so it returns before touching this object once the
    // token has expired.
    std::weak_ptr<int> token = alive_;
    sinks_.Post([this, token, done = std::move(done)] {
        if (token.expired()) return;
        initialised_ = true;
        if (done) done();
    });
}

void LocalAnalytics::ActivateApp() { sinks_.Trace("app activated"); }

void LocalAnalytics::LogAppEvent(const std::string& name, std::optional<double> value,
                                 const std::map<std::string, std::string>& parameters) {
    std::string line = "analytics " + name;
    if (value) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *value);
        if (ec == std::errc()) line += " " + std::string(buffer, end);
    }
    // The map iterates in key order, so equal parameters give the same line whatever order they
    // were added in.
    for (const auto& [key, text] : parameters) line += " " + key + "=" + engine::Trace::Quote(text);
    sinks_.Trace(line);
}

}  // namespace services
