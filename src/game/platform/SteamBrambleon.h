#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/shell/Singleton.h"
#include "services/UserStats.h"

namespace engine {
class World;
}

namespace game {

// The thirteen achievements in table order. A member's name is its API name on
// the stats service, letter for letter, which is why they break the usual
// naming: AchievementApiName() gives it as text.
enum class Achievement : int {
    clumsy,
    stinky,
    coward,
    bully,
    delegator,
    rolypoly,
    distractor,
    sneaky,
    exploiter,
    DJ,
    sycophant,
    smart,
    sluggish,
};
inline constexpr int AchievementCount = 13;
const char* AchievementApiName(Achievement id);

// One achievement as the game knows it. The name and description are replaced
// by the service's display texts once the stats arrive.
struct Achievement_t {
    Achievement m_eAchievementID = Achievement::clumsy;
    std::string m_strName;
    std::string m_strDescription;
    bool m_bAchieved = false;
};

// The thirteen integer stats in the order they are written to the service.
inline constexpr std::array<const char*, 13> SteamStatNames = {
    "TotalClumsyCount", "TotalStinkyCount", "TotalCowardCount", "TotalBullyCount", "TotalDelegatorCount",
    "IsRolypoly",       "IsDistractor",     "IsSneaky",         "IsExploiter",     "IsDJ",
    "IsSycophant",      "IsSmart",          "TimeInGame"};

// Keeps the counters and flags behind the achievements, unlocks an achievement
// as soon as its rule holds, and keeps the player's stats on the user-stats
// service in step. Gameplay code only counts and raises flags here, always
// through Instance(world) after testing it is set. Without the service it still
// counts, and nothing is requested, unlocked or stored.
//
// By name (content, scripted sequences, the runner's `send`):
//   AddClumsy, AddStinky, AddCoward, AddBully, AddDelegator, AddSluggish  (int count, 1 when left out)
//   UnlockRolyPoly, UnlockDistractor, UnlockSneaky, UnlockExploiter,
//   UnlockDJ, UnlockSycophant, UnlockSmart                                  (int state, true when left out)
//   ResetAllStats
//
// Its static `Instance` is the last one created in the world; null when there
// is none or it is gone.
class SteamBrambleon : public Singleton<SteamBrambleon, InstanceRule::LastCreated> {
public:
    static void Describe(engine::TypeBuilder<SteamBrambleon>& d);

    SteamBrambleon();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    // Flags: they do not mark the stats for storing; the unlock that follows does.
    void UnlockRolyPoly(bool state) { m_bRolypoly = state; }
    void UnlockDistractor(bool state) { m_bDistractor = state; }
    void UnlockSneaky(bool state) { m_bSneaky = state; }
    void UnlockExploiter(bool state) { m_bExploiter = state; }
    void UnlockDJ(bool state) { m_bDJ = state; }
    void UnlockSycophant(bool state) { m_bSycophant = state; }
    void UnlockSmart(bool state) { m_bSmart = state; }

    // Counters: add and mark the stats for storing.
    void AddClumsy(int count) { Add(m_nTotalClumsyCount, count); }
    void AddCoward(int count) { Add(m_nTotalCowardCount, count); }
    void AddStinky(int count) { Add(m_nTotalStinkyCount, count); }
    void AddBully(int count) { Add(m_nTotalBullyCount, count); }
    void AddDelegator(int count) { Add(m_nTotalDelegatorCount, count); }
    // Minutes of play.
    void AddSluggish(int count) { Add(m_fTimeInGame, count); }

    // Clears everything on the service (achievements too), asks for the stats
    // again, and zeroes every local counter and flag.
    void ResetAllStats();

    // The service's callbacks, registered for this component's lifetime.
    void OnUserStatsReceived(const services::UserStatsReceived& callback);
    void OnUserStatsStored(const services::UserStatsStored& callback);
    void OnAchievementStored(const services::UserAchievementStored& callback);

    // Whether the achievement's unlock rule holds for the current values.
    bool RuleHolds(Achievement id) const;

    // The component's state. Gameplay code uses the operations above; these
    // are open for tests and tools to read.
    std::array<Achievement_t, AchievementCount> m_Achievements;
    uint64_t m_GameID = 0;
    bool m_bRequestedStats = false;
    bool m_bStatsValid = false;
    bool m_bStoreStats = false;
    int32_t m_nTotalClumsyCount = 0;
    int32_t m_nTotalStinkyCount = 0;
    int32_t m_nTotalCowardCount = 0;
    int32_t m_nTotalBullyCount = 0;
    int32_t m_nTotalDelegatorCount = 0;
    bool m_bRolypoly = false;
    bool m_bDistractor = false;
    bool m_bSneaky = false;
    bool m_bExploiter = false;
    bool m_bDJ = false;
    bool m_bSycophant = false;
    bool m_bSmart = false;
    int32_t m_fTimeInGame = 0;  // minutes, despite the name
    services::Subscription m_UserStatsReceived;
    services::Subscription m_UserStatsStored;
    services::Subscription m_UserAchievementStored;

private:
    // The service when it is there and initialised, else null.
    services::UserStats* Steam() const;
    void SetUpSteam(services::UserStats& steam);
    void ReceiveStats(const services::UserStatsReceived& callback);
    void StoreAll(services::UserStats& steam);
    void Add(int32_t& counter, int count);
    engine::Routine CountPlayTime();

    // Set when the callbacks are registered with an initialised service; a
    // service that goes away and comes back gets a fresh request.
    bool steamSetUp_ = false;
};

}  // namespace game
