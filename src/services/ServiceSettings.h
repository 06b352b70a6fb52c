#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace services {

// What the local permission prompt answers on the player's behalf.
enum class PermissionAnswer { Granted, Denied, DeniedAndDontAskAgain };

// Everything the services are configured with. Defaults give a machine with no
// stats service, no sign-in and no cloud. Store links and service keys have no
// defaults on purpose: they come from the installation's settings file or from
// the app, never from code.
struct ServiceSettings {
    std::filesystem::path dataDir;       // per-user stats live under it; empty keeps them in memory
    std::string userId = "player";       // the local player: owner of the stats, the signed-in id
    bool signIn = false;                 // sign-in succeeds (as userId) or fails
    bool statsInitialised = false;       // the user-stats service is there at all
    uint64_t statsGameId = 1;            // the game id the stats callbacks carry
    std::filesystem::path cloudDir;      // the local cloud object store; empty: every query fails
    std::string cloudClass = "CloudSave";  // the class the cloud save objects are kept in
    std::vector<std::string> linkSchemes{"https", "market"};
    std::string storePageLink;           // the game's page in the application store
    PermissionAnswer permissionAnswer = PermissionAnswer::Granted;
    std::map<std::string, std::string> keys;  // service keys by name; never logged
};

// Overlays the fields present in `json` on `into`. Unknown or ill-typed fields
// are refused with a reason naming the field (never its value); `into` is
// then unchanged.
bool ApplyServiceSettings(const nlohmann::json& json, ServiceSettings& into, std::string* error = nullptr);

// The same from a settings file (JSON). Paths in it are taken relative to the
// file's folder.
bool LoadServiceSettings(const std::filesystem::path& file, ServiceSettings& into, std::string* error = nullptr);

}  // namespace services
