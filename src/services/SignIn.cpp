/*
 * Answers sign-in attempts from configured values: Authenticate fixes the outcome and user when
 * called, and the step it posts through the sinks later updates the signed-in state and then tells
 * the caller.
 */
#include "services/SignIn.h"

namespace services {

LocalSignIn::LocalSignIn(const ServiceSettings& settings, ServiceSinks sinks)
    : sinks_(std::move(sinks)), succeeds_(settings.signIn), userId_(settings.userId) {}

void LocalSignIn::Configure(bool succeeds, const std::string& userId) {
    succeeds_ = succeeds;
    userId_ = userId;
    if (!succeeds) {
        authenticated_ = false;
        signedInAs_.clear();
    }
}

void LocalSignIn::Authenticate(std::function<void(bool success)> done) {
    // Decided now, reported later: the answer belongs to this attempt.
    const bool success = succeeds_ && !userId_.empty();
    const std::string user = userId_;
    std::weak_ptr<int> token = alive_;
    sinks_.Post([this, token, success, user, done = std::move(done)] {
        // The token comes first: once the service is destroyed, this dangles and no member may be
        // touched.
        if (token.expired()) return;
        authenticated_ = success;
        signedInAs_ = success ? user : std::string();
        sinks_.Trace(success ? "signin " + user : std::string("signin failed"));
        if (done) done(success);
    });
}

}  // namespace services
