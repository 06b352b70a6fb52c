#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/Callbacks.h"

namespace services {

// App events for the analytics provider.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual bool IsInitialised() const = 0;
    // `done` runs on the frame thread once the provider is ready.
    virtual void Initialise(std::function<void()> done) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<double> value = std::nullopt,
                             const std::map<std::string, std::string>& parameters = {}) = 0;
};

// Events go to the trace: `analytics NAME`, then the value and the
// parameters (key="value", in key order) when given.
class LocalAnalytics final : public Analytics {
public:
    explicit LocalAnalytics(ServiceSinks sinks) : sinks_(std::move(sinks)) {}
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    bool IsInitialised() const override { return initialised_; }
    void Initialise(std::function<void()> done) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<double> value = std::nullopt,
                     const std::map<std::string, std::string>& parameters = {}) override;

private:
    ServiceSinks sinks_;
    bool initialised_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace services
