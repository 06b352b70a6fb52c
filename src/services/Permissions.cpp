/*
 * Plays the device's permission prompt: the answer for a name is picked when Request is called,
 * and the outcome is recorded, traced and reported later, inside a posted function. The granted
 * and refused sets therefore change only when that function runs, not by the time Request returns.
 */
#include "services/Permissions.h"

namespace services {

LocalPermissions::LocalPermissions(const ServiceSettings& settings, ServiceSinks sinks)
    : sinks_(std::move(sinks)), answer_(settings.permissionAnswer) {}

void LocalPermissions::Request(const std::vector<std::string>& names, PermissionCallbacks callbacks) {
    for (const std::string& name : names) {
        sinks_.Trace("permission requested " + name);
        PermissionAnswer answer = answer_;
        if (granted_.count(name)) answer = PermissionAnswer::Granted;
        // Checked last, so a refusal for good wins when a name is in both sets, as two overlapping
        // requests with different answers can leave it.
        if (refusedForGood_.count(name)) answer = PermissionAnswer::DeniedAndDontAskAgain;
        // A posted function can outlive this object; the expired token stops it before it touches
        // `this`.
        std::weak_ptr<int> token = alive_;
        sinks_.Post([this, token, name, answer, callbacks] {
            if (token.expired()) return;
            switch (answer) {
                case PermissionAnswer::Granted:
                    granted_.insert(name);
                    sinks_.Trace("permission granted " + name);
                    if (callbacks.granted) callbacks.granted(name);
                    break;
                case PermissionAnswer::Denied:
                    sinks_.Trace("permission denied " + name);
                    if (callbacks.denied) callbacks.denied(name);
                    break;
                case PermissionAnswer::DeniedAndDontAskAgain:
                    refusedForGood_.insert(name);
                    sinks_.Trace("permission denied-for-good " + name);
                    if (callbacks.deniedAndDontAskAgain) callbacks.deniedAndDontAskAgain(name);
                    break;
            }
        });
    }
}

}  // namespace services
