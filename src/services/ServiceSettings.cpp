#include "services/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"

namespace services {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

bool Apply(const json& j, ServiceSettings& s, const fs::path& base, std::string* error) {
    if (!j.is_object()) return Fail(error, "service settings: not a JSON object");
    auto path = [&](const json& v) {
        fs::path p = v.get<std::string>();
        return p.is_relative() && !base.empty() ? base / p : p;
    };
    for (const auto& [key, v] : j.items()) {
        auto wrong = [&](const char* what) { return Fail(error, "service settings: \"" + key + "\" must be " + what); };
        if (key == "dataDir" || key == "cloudDir") {
            if (!v.is_string()) return wrong("a folder path");
            (key == "dataDir" ? s.dataDir : s.cloudDir) = path(v);
        } else if (key == "userId" || key == "cloudClass" || key == "storePageLink") {
            if (!v.is_string()) return wrong("a text");
            (key == "userId" ? s.userId : key == "cloudClass" ? s.cloudClass : s.storePageLink) = v.get<std::string>();
        } else if (key == "signIn" || key == "statsInitialised") {
            if (!v.is_boolean()) return wrong("true or false");
            (key == "signIn" ? s.signIn : s.statsInitialised) = v.get<bool>();
        } else if (key == "statsGameId") {
            if (!v.is_number_unsigned()) return wrong("a whole number");
            s.statsGameId = v.get<uint64_t>();
        } else if (key == "linkSchemes") {
            if (!v.is_array()) return wrong("a list of scheme names");
            std::vector<std::string> schemes;
            for (const json& e : v) {
                if (!e.is_string() || e.get<std::string>().empty()) return wrong("a list of scheme names");
                schemes.push_back(e.get<std::string>());
            }
            s.linkSchemes = std::move(schemes);
        } else if (key == "permissionAnswer") {
            const std::string a = v.is_string() ? v.get<std::string>() : "";
            if (a == "granted")
                s.permissionAnswer = PermissionAnswer::Granted;
            else if (a == "denied")
                s.permissionAnswer = PermissionAnswer::Denied;
            else if (a == "deniedAndDontAskAgain")
                s.permissionAnswer = PermissionAnswer::DeniedAndDontAskAgain;
            else
                return wrong("granted, denied or deniedAndDontAskAgain");
        } else if (key == "keys") {
            if (!v.is_object()) return wrong("an object of named keys");
            std::map<std::string, std::string> keys;
            for (const auto& [name, value] : v.items()) {
                if (!value.is_string()) return Fail(error, "service settings: key \"" + name + "\" must be a text");
                keys[name] = value.get<std::string>();
            }
            s.keys = std::move(keys);
        } else {
            return Fail(error, "service settings: unknown field \"" + key + "\"");
        }
    }
    return true;
}

}  // namespace

bool ApplyServiceSettings(const json& j, ServiceSettings& into, std::string* error) {
    ServiceSettings copy = into;
    if (!Apply(j, copy, {}, error)) return false;
    into = std::move(copy);
    return true;
}

bool LoadServiceSettings(const fs::path& file, ServiceSettings& into, std::string* error) {
    std::optional<std::string> bytes = engine::ReadWholeFile(file);
    if (!bytes) return Fail(error, "service settings: cannot read " + file.string());
    json j = json::parse(*bytes, nullptr, false);
    // A parse error message could quote the file's contents (keys), so it is not passed on.
    if (j.is_discarded()) return Fail(error, "service settings: " + file.string() + " is not valid JSON");
    ServiceSettings copy = into;
    if (!Apply(j, copy, file.parent_path(), error)) return false;
    into = std::move(copy);
    return true;
}

}  // namespace services
