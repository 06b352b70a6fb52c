#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace services {

// What the local permission prompt answers on the player's behalf.
enum class PermissionAnswer { Granted, Denied, DeniedAndDontAskAgain };

// Result codes of the stats callbacks. The numbers are the ones the game
// compares with and logs, so they are fixed.
enum class StatsResult : int { OK = 1, Fail = 2, NoConnection = 3, InvalidParam = 8 };

// Failures the local stats backend plays. They describe the next calls until changed.
struct UserStatsFaults {
    bool refuseRequest = false;                     // RequestCurrentStats returns false
    bool refuseStore = false;                       // StoreStats returns false, nothing is stored
    StatsResult receivedResult = StatsResult::OK;   // the result the stats-received callback carries
    StatsResult storedResult = StatsResult::OK;     // InvalidParam: rejected, values go back to the held ones
    std::optional<uint64_t> callbackGameId;         // callbacks come for this game instead, and ours never do
};

// How slowly the local cloud store answers, to stand in for a network.
struct CloudPace {
    std::chrono::milliseconds queryDelay{0};
    size_t chunkBytes = 256 * 1024;
    std::chrono::microseconds chunkDelay{0};
};

// Everything the services are configured with. Defaults give a machine with no
// stats service, no sign-in and no cloud. Store links and service keys have no
// defaults on purpose: they come from the installation's settings file or from
// the app, never from code.
struct ServiceSettings {
    std::filesystem::path dataDir;       // per-user stats live under it; empty keeps them in memory
    bool durableWrites = true;           // its files are synced to the disk (see engine::Durability)
    std::string userId = "player";       // the local player: owner of the stats, the signed-in id
    bool signIn = false;                 // sign-in succeeds (as userId) or fails
    bool statsInitialised = false;       // the user-stats service is there at all
    uint64_t statsGameId = 1;            // the game id the stats callbacks carry
    UserStatsFaults statsFaults;         // none by default
    std::filesystem::path cloudDir;      // the local cloud object store; empty: every query fails
    std::string cloudClass = "CloudSave";  // the class the cloud save objects are kept in
    CloudPace cloudPace;                 // answers at once by default
    std::vector<std::string> linkSchemes{"https", "market"};
    std::string storePageLink;           // the game's page in the application store
    PermissionAnswer permissionAnswer = PermissionAnswer::Granted;
    std::map<std::string, std::string> keys;  // service keys by name; never logged
};

// The settings by name, "backend.setting" ("stats.refuseStore"), as the
// settings file and the scenario runner's `set service` line both write them.
// `keys.NAME` names one service key.
enum class SettingKind {
    Flag,         // true or false
    WholeNumber,  // from `min` to `max`
    NumberOrNone, // a whole number, or null for none
    Text,
    Folder,       // a path; a relative one is taken from the file's (or scenario's) folder
    Choice,       // one of `choices`
    Words,        // a list of non-empty names
};

struct NamedSetting {
    std::string_view name;
    SettingKind kind;
    std::string_view expects;  // what the value must be, as messages say it ("true or false")
    std::string_view meaning;
    std::vector<std::string_view> choices = {};  // for Choice
    uint64_t min = 0, max = UINT64_MAX;          // for WholeNumber and NumberOrNone
};

// Every named setting, in the order the documentation lists them (`keys.NAME` last).
std::span<const NamedSetting> NamedSettings();
// The entry for a name, `keys.` followed by any name included; null when unknown.
const NamedSetting* FindNamedSetting(std::string_view name);

// Sets one named setting from its JSON value (a folder relative to `base`
// when `base` is given). False, with a reason naming the setting (never its
// value), when the name is unknown or the value is of the wrong kind; `into`
// is then unchanged.
bool ApplyNamedSetting(ServiceSettings& into, std::string_view name, const nlohmann::json& value,
                       const std::filesystem::path& base = {}, std::string* error = nullptr);

// Overlays the fields present in `json` on `into`: the named settings above,
// and the older flat names (`userId`, `signIn`, `statsInitialised`,
// `statsGameId`, `cloudDir`, `cloudClass`, `linkSchemes`, `storePageLink`,
// `permissionAnswer`, `keys` as an object, and `dataDir`). Unknown or
// ill-typed fields are refused with a reason naming the field (never its
// value); `into` is then unchanged.
bool ApplyServiceSettings(const nlohmann::json& json, ServiceSettings& into, std::string* error = nullptr);

// The same from a settings file (JSON). Paths in it are taken relative to the
// file's folder.
bool LoadServiceSettings(const std::filesystem::path& file, ServiceSettings& into, std::string* error = nullptr);

}  // namespace services
