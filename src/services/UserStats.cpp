/*
 * Plays a stats and achievements backend for one user at a time. RequestCurrentStats posts a
 * callback that loads the user's record into held, copies it to current and makes the stats
 * usable. Getters and setters then work on current alone, until StoreStats writes it out and makes
 * it the new held. Results reach listeners through posted callbacks, which are dropped if the user
 * or initialisation changes first. Register names before requesting stats: reading sorts stored
 * entries by the registrations it finds, and a name registered afterwards reads as its default.
 */
#include "services/UserStats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"
#include "services/SafePath.h"

namespace services {

namespace fs = std::filesystem;
using nlohmann::json;

const char* StatsResultName(StatsResult result) {
    switch (result) {
        case StatsResult::OK: return "OK";
        case StatsResult::Fail: return "Fail";
        case StatsResult::NoConnection: return "NoConnection";
        case StatsResult::InvalidParam: return "InvalidParam";
    }
    // Reached only by a value outside the four enumerators, which then reads as a failure.
    return "Fail";
}

namespace {

constexpr const char* kFormat = "brambleon-userstats";
// ReadHeld accepts exactly this number, so raising it makes existing files count as unreadable,
// and the next successful request moves them aside.
constexpr int kVersion = 1;

// Returns false in every case, so a caller can report and leave in one statement. A null error
// just discards the text.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Unsigned values are tested first because the parser stores non-negative integers that way, and a
// huge one would turn negative if read as int64_t. 3000000000 is above 2147483647 and is refused;
// 5.0 is refused too, since JSON holds it as a floating-point number.
bool FitsInt32(const json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
    }
    return false;
}

// Narrowing back to float gives the shortest text that identifies the float: 0.1f held as a double
// prints as 0.1, not 0.10000000149011612.
std::string FormatValue(double value, StatType type) {
    if (type == StatType::Int) return std::to_string(static_cast<int32_t>(value));
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The values of one user: explicit values of registered names, and whatever
// the file held under names this build does not register, kept untouched so
// an older or newer build never loses them.
struct Record {
    // A missing entry means the registered default, which StatIn supplies. A double holds every
    // int32 and every float exactly, so one map serves both types.
    std::map<std::string, double> stats;
    std::map<std::string, bool> achievements;
    json otherStats = json::object();
    json otherAchievements = json::object();
};

}  // namespace

// Holds the state behind LocalUserStats. Setters touch current only; held changes when a request,
// store or reset succeeds, or when the user changes. The difference between the two is what has
// not been stored yet, and StoreStats uses it to find new unlocks.
struct LocalUserStats::Impl {
    LocalUserStats* self;
    ServiceSinks sinks;
    fs::path dataDir;
    engine::Durability durability;
    std::string userId;
    bool initialised;
    uint64_t gameId;
    UserStatsFaults faults;

    std::vector<AchievementDef> achievements;
    std::vector<StatDef> stats;

    Record held;     // what the backend holds, as last read or written
    Record current;  // this session's values since the stats were received
    bool valid = false;
    // Goes up with each Drop, so a posted callback can tell that its session has ended.
    uint64_t generation = 0;
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    Impl(LocalUserStats* s, const ServiceSettings& settings, ServiceSinks k)
        : self(s),
          sinks(std::move(k)),
          dataDir(settings.dataDir),
          durability(settings.durableWrites ? engine::Durability::Synced : engine::Durability::RunOnly),
          userId(settings.userId),
          initialised(settings.statsInitialised),
          gameId(settings.statsGameId),
          faults(settings.statsFaults) {}

    const StatDef* FindStat(const std::string& name) const {
        auto it = std::find_if(stats.begin(), stats.end(), [&](const StatDef& d) { return d.name == name; });
        return it == stats.end() ? nullptr : &*it;
    }
    const AchievementDef* FindAchievement(const std::string& api) const {
        auto it = std::find_if(achievements.begin(), achievements.end(),
                               [&](const AchievementDef& d) { return d.apiName == api; });
        return it == achievements.end() ? nullptr : &*it;
    }

    // Takes the default from the definition at the time of the call, so replacing a registration
    // changes what an unset stat reads as.
    static double StatIn(const Record& r, const StatDef& d) {
        auto it = r.stats.find(d.name);
        return it == r.stats.end() ? d.defaultValue : it->second;
    }
    static bool AchievedIn(const Record& r, const std::string& api) {
        auto it = r.achievements.find(api);
        return it != r.achievements.end() && it->second;
    }

    // An empty path means there is nowhere to keep a file, either for lack of a data folder or of
    // a user id.
    fs::path File() const {
        if (dataDir.empty() || userId.empty()) return {};
        return dataDir / "userstats" / (FileNameForId(userId) + ".json");
    }

    // Reads the user's file. A file we cannot make sense of is moved aside
    // (when `repair`) and the user starts from defaults, as with preferences.
    Record ReadHeld(bool repair) const {
        // Without a data folder held is itself the store, so reading hands back a copy of it.
        if (dataDir.empty()) return held;
        const fs::path file = File();
        Record r;
        if (file.empty()) return r;
        std::error_code ec;
        if (repair) engine::RemoveLeftoverTemporaries(file);
        if (!fs::exists(file, ec)) return r;
        std::optional<std::string> bytes = engine::ReadWholeFile(file);
        // Parsing without exceptions gives a discarded value for bad JSON, and unreadable bytes
        // give null. Neither is an object, so both end in the !ok branch below.
        json j = bytes ? json::parse(*bytes, nullptr, false) : json();
        // An absent key comes back as null, which lets a file without "stats" or "achievements"
        // pass the check while a wrong "format" or "version" fails it.
        auto member = [&](const char* key) { return j.is_object() && j.contains(key) ? j[key] : json(); };
        const bool ok = j.is_object() && member("format") == kFormat && member("version") == kVersion &&
                        (member("stats").is_object() || member("stats").is_null()) &&
                        (member("achievements").is_object() || member("achievements").is_null());
        if (!ok) {
            if (repair) {
                const fs::path aside = engine::MoveAside(file, "broken");
                sinks.Warning("User stats: the stats file of the player could not be read and was moved to " +
                              (aside.empty() ? std::string("nowhere (it stays)") : aside.filename().string()) +
                              "; starting from defaults");
            }
            // The empty record reads as all defaults. With repair off, the file and the log stay
            // untouched, which is what the const Held queries rely on.
            return r;
        }
        // Named copies are needed here: items() refers to the object it walks, and the temporary
        // returned by member would be gone before the loop ran.
        const json storedStats = member("stats").is_object() ? member("stats") : json::object();
        const json storedAchievements = member("achievements").is_object() ? member("achievements") : json::object();
        // Sorts stored stats three ways: unregistered names are carried along as raw JSON, fitting
        // values are taken, and the rest are left out so that they read as the default. A float
        // stat stored as 1e300 is infinite as a float and is left out.
        for (const auto& [name, v] : storedStats.items()) {
            const StatDef* d = FindStat(name);
            if (!d) {
                r.otherStats[name] = v;
            } else if (d->type == StatType::Int ? FitsInt32(v)
                                                : v.is_number() && std::isfinite(static_cast<float>(v.get<double>()))) {
                // Rounding to float here keeps the record at exactly the value GetStat will
                // return, so later comparisons in Set are exact.
                r.stats[name] = d->type == StatType::Int ? static_cast<double>(v.get<int64_t>())
                                                         : static_cast<double>(static_cast<float>(v.get<double>()));
            } else if (repair) {
                sinks.Warning("User stats: ignored the stored value of stat " + name + " (wrong type)");
            }
        }
        for (const auto& [api, v] : storedAchievements.items()) {
            if (!FindAchievement(api))
                r.otherAchievements[api] = v;
            else if (v.is_boolean())
                r.achievements[api] = v.get<bool>();
            else if (repair)
                sinks.Warning("User stats: ignored the stored state of achievement " + api + " (wrong type)");
        }
        return r;
    }

    // Writes a whole record as the user's file. Callers make sure a user id is set, because File()
    // is empty without one. They also update held themselves, and only after this returns true.
    bool WriteHeld(const Record& r) {
        // In memory there is nothing to write; the caller's assignment to held is the store.
        if (dataDir.empty()) return true;
        const fs::path file = File();
        json j = {{"format", kFormat}, {"version", kVersion}, {"user", userId}};
        // Starts from the carried-over entries and lays the registered names on top, so a
        // registered value wins if a name is in both.
        json s = r.otherStats, a = r.otherAchievements;
        // Each registered stat is written, unset ones with their default. From then on the file
        // fixes that value, even if the registration's default changes later.
        for (const StatDef& d : stats) {
            const double v = StatIn(r, d);
            if (d.type == StatType::Int)
                s[d.name] = static_cast<int32_t>(v);
            else
                s[d.name] = v;
        }
        for (const AchievementDef& d : achievements) a[d.apiName] = AchievedIn(r, d.apiName);
        j["stats"] = std::move(s);
        j["achievements"] = std::move(a);
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        std::string why;
        // The replace handler turns invalid UTF-8 in a name or id into a replacement character;
        // the default handler would throw out of the store.
        if (ec || !engine::WriteFileAtomically(file, j.dump(2, ' ', false, json::error_handler_t::replace) + "\n", &why,
                                                  durability)) {
            sinks.Warning("User stats: could not keep the stats of the player: " + (ec ? ec.message() : why));
            return false;
        }
        return true;
    }

    // Callbacks reach the frame thread through its queue; one that arrives
    // after the service is gone, or after its user or initialisation changed,
    // belongs to a session that no longer exists.
    void Post(std::function<void()> fn) {
        std::weak_ptr<int> token = alive;
        const uint64_t gen = generation;
        sinks.Post([this, token, gen, fn = std::move(fn)] {
            // The token must be tested before generation, which is read through this. A callback
            // posted at generation 3 does nothing once SetUser has made it 4.
            if (token.expired() || generation != gen) return;
            fn();
        });
    }

    // Ends the session: values not yet stored are lost and queued callbacks become stale. held is
    // left alone, since without a data folder it is the only copy; SetUser clears it separately.
    void Drop() {
        valid = false;
        current = Record{};
        ++generation;
    }

    bool Usable() const { return initialised && valid; }

    // Refuses an unknown name or a mismatched type, so an int stat never takes a float value. The
    // trace compares with the old value and so has to come before the assignment; setting the same
    // value again leaves no trace.
    bool Set(const std::string& name, double value, StatType type) {
        const StatDef* d = FindStat(name);
        if (!Usable() || !d || d->type != type) return false;
        if (StatIn(current, *d) != value) sinks.Trace("stat " + name + " = " + FormatValue(value, type));
        current.stats[name] = value;
        return true;
    }

    bool Get(const std::string& name, StatType type, double& out) const {
        const StatDef* d = FindStat(name);
        if (!Usable() || !d || d->type != type) return false;
        out = StatIn(current, *d);
        return true;
    }
};

// Impl gets this so that its posted callbacks can reach the protected callback lists of the base
// class.
LocalUserStats::LocalUserStats(const ServiceSettings& settings, ServiceSinks sinks)
    : impl_(std::make_unique<Impl>(this, settings, std::move(sinks))) {}

// Defined here, where Impl is complete, as the unique_ptr needs to delete it.
LocalUserStats::~LocalUserStats() = default;

// Replacing in place keeps the position in the list, which is also the order in which StoreStats
// reports unlocks. An empty display name falls back to the API name.
void LocalUserStats::RegisterAchievement(AchievementDef def) {
    if (def.name.empty()) def.name = def.apiName;
    for (AchievementDef& d : impl_->achievements)
        if (d.apiName == def.apiName) {
            d = std::move(def);
            return;
        }
    impl_->achievements.push_back(std::move(def));
}

void LocalUserStats::RegisterStat(StatDef def) {
    for (StatDef& d : impl_->stats)
        if (d.name == def.name) {
            d = std::move(def);
            return;
        }
    impl_->stats.push_back(std::move(def));
}

// Collects everything in local lists first and registers only after the last check, so a failure
// halfway leaves earlier registrations as they were. Duplicates are errors within one document
// only; a name registered before is replaced.
bool LocalUserStats::LoadRegistration(const json& j, std::string* error) {
    if (!j.is_object()) return Fail(error, "user stats registration: not a JSON object");
    std::vector<AchievementDef> achievements;
    std::vector<StatDef> stats;
    for (const auto& [key, list] : j.items()) {
        if (key != "achievements" && key != "stats") return Fail(error, "unknown field \"" + key + "\"");
        if (!list.is_array()) return Fail(error, "\"" + key + "\" must be a list");
    }
    // The lists are read where they are: a copy of each cost as much as the reading.
    static const json kNoList = json::array();
    const auto aFound = j.find("achievements");
    const json& aList = aFound != j.end() ? *aFound : kNoList;
    for (size_t i = 0; i < aList.size(); ++i) {
        const json& e = aList[i];
        const std::string where = "achievements[" + std::to_string(i) + "]";
        if (!e.is_object()) return Fail(error, where + ": must be an object");
        AchievementDef d;
        for (const auto& [k, v] : e.items()) {
            if (k == "api" || k == "name" || k == "description") {
                if (!v.is_string()) return Fail(error, where + ": \"" + k + "\" must be a text");
                (k == "api" ? d.apiName : k == "name" ? d.name : d.description) = v.get<std::string>();
            } else if (k == "hidden") {
                if (!v.is_boolean()) return Fail(error, where + ": \"hidden\" must be true or false");
                d.hidden = v.get<bool>();
            } else {
                return Fail(error, where + ": unknown field \"" + k + "\"");
            }
        }
        if (d.apiName.empty()) return Fail(error, where + ": needs an \"api\" name");
        for (const AchievementDef& o : achievements)
            if (o.apiName == d.apiName) return Fail(error, where + ": achievement " + d.apiName + " is listed twice");
        achievements.push_back(std::move(d));
    }
    const auto sFound = j.find("stats");
    const json& sList = sFound != j.end() ? *sFound : kNoList;
    for (size_t i = 0; i < sList.size(); ++i) {
        const json& e = sList[i];
        const std::string where = "stats[" + std::to_string(i) + "]";
        if (!e.is_object()) return Fail(error, where + ": must be an object");
        StatDef d;
        bool typed = false;
        // The default is only remembered here because its check depends on the type, and object
        // keys come in sorted order: "default" arrives before "type". The pointer stays valid
        // because it refers into j.
        const json* def = nullptr;
        for (const auto& [k, v] : e.items()) {
            if (k == "name") {
                if (!v.is_string()) return Fail(error, where + ": \"name\" must be a text");
                d.name = v.get<std::string>();
            } else if (k == "type") {
                // A type that is not a string becomes empty text and so meets the same error as an
                // unknown one.
                const std::string t = v.is_string() ? v.get<std::string>() : "";
                if (t != "int" && t != "float") return Fail(error, where + ": \"type\" must be \"int\" or \"float\"");
                d.type = t == "int" ? StatType::Int : StatType::Float;
                typed = true;
            } else if (k == "default") {
                def = &v;
            } else {
                return Fail(error, where + ": unknown field \"" + k + "\"");
            }
        }
        if (d.name.empty()) return Fail(error, where + ": needs a \"name\"");
        if (!typed) return Fail(error, where + ": needs a \"type\"");
        if (def) {
            if (d.type == StatType::Int) {
                if (!FitsInt32(*def)) return Fail(error, where + ": \"default\" must be a whole number of 32 bits");
                d.defaultValue = static_cast<double>(def->get<int64_t>());
            } else {
                if (!def->is_number() || !std::isfinite(static_cast<float>(def->get<double>())))
                    return Fail(error, where + ": \"default\" must be a number");
                // Rounded to float like stored values, so setting 0.1f on a stat whose default is
                // 0.1 counts as no change.
                d.defaultValue = static_cast<float>(def->get<double>());
            }
        }
        for (const StatDef& o : stats)
            if (o.name == d.name) return Fail(error, where + ": stat " + d.name + " is listed twice");
        stats.push_back(std::move(d));
    }
    for (AchievementDef& d : achievements) RegisterAchievement(std::move(d));
    for (StatDef& d : stats) RegisterStat(std::move(d));
    return true;
}

bool LocalUserStats::LoadRegistrationFile(const fs::path& file, std::string* error) {
    std::optional<std::string> bytes = engine::ReadWholeFile(file);
    if (!bytes) return Fail(error, file.string() + ": cannot be read");
    json j = json::parse(*bytes, nullptr, false);
    if (j.is_discarded()) return Fail(error, file.string() + ": not valid JSON");
    // Collected separately so the file's path can be put in front of the failing entry.
    std::string why;
    if (!LoadRegistration(j, &why)) return Fail(error, file.string() + ": " + why);
    return true;
}

const std::vector<AchievementDef>& LocalUserStats::Achievements() const { return impl_->achievements; }
const std::vector<StatDef>& LocalUserStats::Stats() const { return impl_->stats; }

void LocalUserStats::SetInitialised(bool on) {
    // Setting the same state again must not end the session, since Drop would discard values not
    // yet stored. SetUser returns early for the same reason.
    if (impl_->initialised == on) return;
    impl_->initialised = on;
    impl_->Drop();
}

void LocalUserStats::SetUser(const std::string& userId) {
    if (impl_->userId == userId) return;
    impl_->userId = userId;
    // These values belong to the previous user; without a data folder ReadHeld would hand them to
    // the new one.
    impl_->held = Record{};
    impl_->Drop();
}

// Applies to later calls. Callbacks already queued keep the game id and result they captured.
void LocalUserStats::SetFaults(const UserStatsFaults& faults) { impl_->faults = faults; }

std::optional<bool> LocalUserStats::HeldAchievement(const std::string& apiName) const {
    if (!impl_->FindAchievement(apiName)) return std::nullopt;
    // With a data folder this reads the file on each call, so it shows what is really stored, even
    // before any stats were received.
    return Impl::AchievedIn(impl_->ReadHeld(false), apiName);
}

std::optional<double> LocalUserStats::HeldStat(const std::string& name) const {
    const StatDef* d = impl_->FindStat(name);
    if (!d) return std::nullopt;
    return Impl::StatIn(impl_->ReadHeld(false), *d);
}

fs::path LocalUserStats::UserFile() const { return impl_->File(); }
bool LocalUserStats::StatsReceived() const { return impl_->Usable(); }

bool LocalUserStats::IsInitialised() const { return impl_->initialised; }
uint64_t LocalUserStats::GameId() const { return impl_->gameId; }
std::string LocalUserStats::PersonaName() const { return impl_->initialised ? impl_->userId : std::string(); }

// Only issues the request; the record is read when the posted callback runs. A refusal returns
// false and sends no callback.
bool LocalUserStats::RequestCurrentStats() {
    Impl& m = *impl_;
    if (!m.initialised) return false;
    if (m.faults.refuseRequest || m.userId.empty()) {
        if (m.userId.empty()) m.sinks.Warning("User stats: no user id is set, so there are no stats to request");
        m.sinks.Trace("stats request refused");
        return false;
    }
    m.sinks.Trace("stats requested");
    const uint64_t id = m.faults.callbackGameId.value_or(m.gameId);
    const StatsResult result = m.faults.receivedResult;
    m.Post([&m, id, result] {
        // With a game id of 7 and a callback id of 8, nothing is loaded, yet listeners are still
        // called with 8, so they have to compare the id themselves.
        if (id != m.gameId) {
            m.sinks.Trace("stats callback for game " + std::to_string(id));
        } else if (result != StatsResult::OK) {
            m.sinks.Trace(std::string("stats request failed: ") + StatsResultName(result));
        } else {
            // Only success replaces the session's values, and it also discards changes not yet
            // stored. A failed request leaves stats received earlier usable.
            m.held = m.ReadHeld(true);
            m.current = m.held;
            m.valid = true;
            m.sinks.Trace("stats received");
        }
        // Called last, so a listener can already read the stats from inside its handler.
        m.self->received_.Call({id, result});
    });
    return true;
}

bool LocalUserStats::GetStat(const std::string& name, int32_t& value) const {
    double v = 0;
    // On refusal value keeps what the caller had in it; the other getters behave alike.
    if (!impl_->Get(name, StatType::Int, v)) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool LocalUserStats::GetStat(const std::string& name, float& value) const {
    double v = 0;
    if (!impl_->Get(name, StatType::Float, v)) return false;
    value = static_cast<float>(v);
    return true;
}

bool LocalUserStats::SetStat(const std::string& name, int32_t value) {
    return impl_->Set(name, static_cast<double>(value), StatType::Int);
}

bool LocalUserStats::SetStat(const std::string& name, float value) {
    // JSON has no NaN or infinity: they would be written as null and ignored as a wrong type on
    // the next read.
    if (!std::isfinite(value)) return false;
    return impl_->Set(name, static_cast<double>(value), StatType::Float);
}

bool LocalUserStats::GetAchievement(const std::string& apiName, bool& achieved) const {
    if (!impl_->Usable() || !impl_->FindAchievement(apiName)) return false;
    achieved = Impl::AchievedIn(impl_->current, apiName);
    return true;
}

bool LocalUserStats::SetAchievement(const std::string& apiName) {
    Impl& m = *impl_;
    if (!m.Usable() || !m.FindAchievement(apiName)) return false;
    if (!Impl::AchievedIn(m.current, apiName)) m.sinks.Trace("achievement " + apiName + " unlocked");
    m.current.achievements[apiName] = true;
    return true;
}

bool LocalUserStats::ClearAchievement(const std::string& apiName) {
    Impl& m = *impl_;
    if (!m.Usable() || !m.FindAchievement(apiName)) return false;
    if (Impl::AchievedIn(m.current, apiName)) m.sinks.Trace("achievement " + apiName + " locked");
    // Stores an explicit false, which reads the same as a missing entry: locked.
    m.current.achievements[apiName] = false;
    return true;
}

std::string LocalUserStats::GetAchievementDisplayAttribute(const std::string& apiName, const std::string& key) const {
    const AchievementDef* d = impl_->FindAchievement(apiName);
    // Needs initialisation but not received stats, since the texts come from the registration.
    if (!impl_->initialised || !d) return {};
    if (key == "name") return d->name;
    if (key == "desc") return d->description;
    if (key == "hidden") return d->hidden ? "1" : "0";
    return {};
}

// Writes at once and only reports later. True therefore means that a callback was posted, not that
// the store succeeded; the outcome is in the callback's result.
bool LocalUserStats::StoreStats() {
    Impl& m = *impl_;
    if (!m.Usable() || m.faults.refuseStore) {
        if (m.initialised) m.sinks.Trace("stats store refused");
        return false;
    }
    const uint64_t id = m.faults.callbackGameId.value_or(m.gameId);
    StatsResult result = m.faults.storedResult;
    std::vector<std::string> unlocked;
    // A simulated failure or a foreign game id skips the write, so file and held stay as they
    // were.
    if (id == m.gameId && result == StatsResult::OK) {
        if (m.WriteHeld(m.current)) {
            // Has to run before held takes over current, or no difference would be left. An
            // achievement already true in held is not listed, so each unlock is reported by the
            // store that first wrote it.
            for (const AchievementDef& d : m.achievements)
                if (Impl::AchievedIn(m.current, d.apiName) && !Impl::AchievedIn(m.held, d.apiName))
                    unlocked.push_back(d.apiName);
            m.held = m.current;
        } else {
            // current is kept after a failed write, so a later StoreStats can try the same values
            // again.
            result = StatsResult::Fail;
        }
    }
    m.Post([&m, id, result, unlocked] {
        if (id != m.gameId) {
            m.sinks.Trace("stats callback for game " + std::to_string(id));
        } else if (result == StatsResult::OK) {
            m.sinks.Trace("stats stored");
        } else {
            m.sinks.Trace(std::string("stats store failed: ") + StatsResultName(result));
            // Rejected values are replaced by what the backend holds, which the
            // game then reads back.
            if (result == StatsResult::InvalidParam) m.current = m.held;
        }
        // The overall result goes out before the single achievements. The list is empty unless the
        // write succeeded.
        m.self->stored_.Call({id, result});
        for (const std::string& api : unlocked) {
            m.sinks.Trace("achievement " + api + " stored");
            m.self->achievementStored_.Call({id, api, 0, 0});
        }
    });
    return true;
}

// Works without received stats and posts no callback; the return value is the whole answer.
bool LocalUserStats::ResetAllStats(bool achievementsToo) {
    Impl& m = *impl_;
    if (!m.initialised || m.userId.empty()) return false;
    Record r;
    if (!achievementsToo) {
        // Starts from what is stored, not from current, so unlocks not yet stored are lost even
        // when achievements are kept. Unregistered achievements survive too, while unregistered
        // stats go with the rest.
        const Record before = m.ReadHeld(false);
        r.achievements = before.achievements;
        r.otherAchievements = before.otherAchievements;
    }
    // held and current change only after the write, so a failure leaves the session as it was.
    if (!m.WriteHeld(r)) return false;
    m.held = r;
    // Before the stats are received current stays empty; the next successful request fills it from
    // the reset record.
    if (m.valid) m.current = r;
    m.sinks.Trace(achievementsToo ? "stats and achievements reset" : "stats reset");
    return true;
}

}  // namespace services
