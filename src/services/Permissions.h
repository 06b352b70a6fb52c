#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/Callbacks.h"
#include "services/ServiceSettings.h"

namespace services {

// Which callback a request ends in; each receives the permission's name.
struct PermissionCallbacks {
    std::function<void(const std::string&)> granted;
    std::function<void(const std::string&)> denied;
    std::function<void(const std::string&)> deniedAndDontAskAgain;
};

// Runtime permissions of the device. Outcomes arrive on the frame thread.
class Permissions {
public:
    virtual ~Permissions() = default;
    virtual bool IsGranted(const std::string& name) const = 0;
    virtual void Request(const std::vector<std::string>& names, PermissionCallbacks callbacks) = 0;
};

// The player's answer is a setting. A granted permission stays granted; one
// refused for good is refused again without asking.
class LocalPermissions final : public Permissions {
public:
    LocalPermissions(const ServiceSettings& settings, ServiceSinks sinks);
    LocalPermissions(const LocalPermissions&) = delete;
    LocalPermissions& operator=(const LocalPermissions&) = delete;

    void SetAnswer(PermissionAnswer answer) { answer_ = answer; }

    bool IsGranted(const std::string& name) const override { return granted_.count(name) > 0; }
    void Request(const std::vector<std::string>& names, PermissionCallbacks callbacks) override;

private:
    ServiceSinks sinks_;
    PermissionAnswer answer_;
    std::set<std::string> granted_, refusedForGood_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace services
