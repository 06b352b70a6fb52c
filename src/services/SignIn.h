#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/Callbacks.h"
#include "services/ServiceSettings.h"

namespace services {

// Sign-in of the local player. Authenticate completes later, on the frame
// thread, with a success flag; the local user's id is known from then on.
// How the game sets the sign-in client up before the first sign-in.
struct SignInClientConfig {
    bool debugLog = false;
};

class SignIn {
public:
    virtual ~SignIn() = default;
    // The platform is initialised with a client configuration, then made the
    // game's active social platform, before anyone signs in.
    virtual void Initialize(const SignInClientConfig& config) = 0;
    virtual void Activate() = 0;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    // Empty until a sign-in succeeded.
    virtual std::string LocalUserId() const = 0;
};

// Succeeds or fails as configured, as the configured user.
class LocalSignIn final : public SignIn {
public:
    LocalSignIn(const ServiceSettings& settings, ServiceSinks sinks);
    LocalSignIn(const LocalSignIn&) = delete;
    LocalSignIn& operator=(const LocalSignIn&) = delete;

    // For later sign-ins; turning it off also signs the player out.
    void Configure(bool succeeds, const std::string& userId);

    void Initialize(const SignInClientConfig& config) override {
        config_ = config;
        initialized_ = true;
    }
    void Activate() override { active_ = initialized_; }
    bool IsInitialized() const { return initialized_; }
    bool IsActive() const { return active_; }
    const SignInClientConfig& ClientConfig() const { return config_; }

    void Authenticate(std::function<void(bool success)> done) override;
    bool IsAuthenticated() const override { return authenticated_; }
    std::string LocalUserId() const override { return authenticated_ ? signedInAs_ : std::string(); }

private:
    ServiceSinks sinks_;
    bool succeeds_;
    std::string userId_;
    bool authenticated_ = false;
    std::string signedInAs_;
    SignInClientConfig config_;
    bool initialized_ = false;
    bool active_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace services
