#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/Callbacks.h"
#include "services/ServiceSettings.h"

namespace services {

const char* StatsResultName(StatsResult result);  // "OK", "Fail", "NoConnection", "InvalidParam"

struct UserStatsReceived {
    uint64_t gameId = 0;
    StatsResult result = StatsResult::OK;
};
struct UserStatsStored {
    uint64_t gameId = 0;
    StatsResult result = StatsResult::OK;
};
// A maximum progress of 0 means the achievement was unlocked, not advanced.
struct UserAchievementStored {
    uint64_t gameId = 0;
    std::string achievementName;
    uint32_t currentProgress = 0;
    uint32_t maxProgress = 0;
};

// The user-stats and achievements service, in the shape the game calls it.
// Everything runs on the frame thread; the three callbacks arrive there too,
// through the frame's queue, never inside the call that caused them.
// Stats and achievements can be read and changed only once the stats have
// been received; StoreStats sends the changed values to the backend.
class UserStats {
public:
    virtual ~UserStats() = default;

    virtual bool IsInitialised() const = 0;
    virtual uint64_t GameId() const = 0;
    virtual std::string PersonaName() const = 0;

    // False when the request could not be issued (the game retries next frame).
    virtual bool RequestCurrentStats() = 0;
    // False for an unknown stat, a stat of the other type, or before the
    // stats are received.
    virtual bool GetStat(const std::string& name, int32_t& value) const = 0;
    virtual bool GetStat(const std::string& name, float& value) const = 0;
    virtual bool SetStat(const std::string& name, int32_t value) = 0;
    virtual bool SetStat(const std::string& name, float value) = 0;
    virtual bool GetAchievement(const std::string& apiName, bool& achieved) const = 0;
    virtual bool SetAchievement(const std::string& apiName) = 0;
    virtual bool ClearAchievement(const std::string& apiName) = 0;
    // Keys "name", "desc" and "hidden" ("1" or "0"); empty for anything unknown.
    virtual std::string GetAchievementDisplayAttribute(const std::string& apiName, const std::string& key) const = 0;
    // False when nothing was sent (the game keeps its mark and retries);
    // true means a stats-stored callback follows.
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;

    [[nodiscard]] Subscription OnUserStatsReceived(std::function<void(const UserStatsReceived&)> fn) {
        return received_.Add(std::move(fn));
    }
    [[nodiscard]] Subscription OnUserStatsStored(std::function<void(const UserStatsStored&)> fn) {
        return stored_.Add(std::move(fn));
    }
    [[nodiscard]] Subscription OnUserAchievementStored(std::function<void(const UserAchievementStored&)> fn) {
        return achievementStored_.Add(std::move(fn));
    }

protected:
    CallbackList<UserStatsReceived> received_;
    CallbackList<UserStatsStored> stored_;
    CallbackList<UserAchievementStored> achievementStored_;
};

// Registration from content: what achievements and stats exist.
struct AchievementDef {
    std::string apiName;
    std::string name;         // display name
    std::string description;
    bool hidden = false;
};
enum class StatType { Int, Float };
struct StatDef {
    std::string name;
    StatType type = StatType::Int;
    double defaultValue = 0;  // an int32 or a float, exactly
};

// Keeps each user's stats and achievements in a JSON file in the data folder
// (`userstats/<user>.json`), replaced atomically on every store, so they last
// across runs. Without a data folder they last as long as this object.
class LocalUserStats final : public UserStats {
public:
    LocalUserStats(const ServiceSettings& settings, ServiceSinks sinks);
    ~LocalUserStats() override;
    LocalUserStats(const LocalUserStats&) = delete;
    LocalUserStats& operator=(const LocalUserStats&) = delete;

    // A second registration of the same name replaces the first.
    void RegisterAchievement(AchievementDef def);
    void RegisterStat(StatDef def);
    // Content of the shape {"achievements": [...], "stats": [...]}; all or
    // nothing, with the failing entry named in `error`.
    bool LoadRegistration(const nlohmann::json& json, std::string* error = nullptr);
    bool LoadRegistrationFile(const std::filesystem::path& file, std::string* error = nullptr);
    const std::vector<AchievementDef>& Achievements() const;
    const std::vector<StatDef>& Stats() const;

    // Settings that may change during a run. Either drops the received stats,
    // and callbacks still on their way are dropped.
    void SetInitialised(bool on);
    void SetUser(const std::string& userId);
    void SetFaults(const UserStatsFaults& faults);

    // What the backend holds for the current user, that is, what was last
    // stored (a registered stat never stored holds its default). Empty for
    // names that are not registered.
    std::optional<bool> HeldAchievement(const std::string& apiName) const;
    std::optional<double> HeldStat(const std::string& name) const;
    std::filesystem::path UserFile() const;  // empty when kept in memory
    bool StatsReceived() const;

    bool IsInitialised() const override;
    uint64_t GameId() const override;
    std::string PersonaName() const override;
    bool RequestCurrentStats() override;
    bool GetStat(const std::string& name, int32_t& value) const override;
    bool GetStat(const std::string& name, float& value) const override;
    bool SetStat(const std::string& name, int32_t value) override;
    bool SetStat(const std::string& name, float value) override;
    bool GetAchievement(const std::string& apiName, bool& achieved) const override;
    bool SetAchievement(const std::string& apiName) override;
    bool ClearAchievement(const std::string& apiName) override;
    std::string GetAchievementDisplayAttribute(const std::string& apiName, const std::string& key) const override;
    bool StoreStats() override;
    bool ResetAllStats(bool achievementsToo) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services
