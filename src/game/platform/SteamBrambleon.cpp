/*
 * Counts what the player does, decides achievements from the counts and syncs both with the
 * user-stats service. Set-up registers three callbacks; OnFrame then requests the stats and
 * unlocks nothing until OnUserStatsReceived has brought valid ones. From then on each frame tests
 * the rules, marks new achievements and sends all stats in one batch while m_bStoreStats is set.
 * Values received overwrite local ones. Gameplay calls change only counters, flags and that mark,
 * so apart from ResetAllStats every write to the service goes through OnFrame.
 */
#include "game/platform/SteamBrambleon.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/core/Guarded.h"
#include "game/platform/PlatformServices.h"

namespace game {

namespace {

struct AchievementRow {
    Achievement id;
    const char* apiName;
    const char* initialName;
};

// Rows stand in enum order, because AchievementApiName looks a row up by the enum's value; a row
// out of place would unlock the wrong achievement. The last column is only the name shown until
// ReceiveStats replaces it.
constexpr std::array<AchievementRow, AchievementCount> kAchievements = {{
    {Achievement::clumsy, "clumsy", "clumsy"},
    {Achievement::stinky, "stinky", "stinky"},
    {Achievement::coward, "coward", "coward"},
    {Achievement::bully, "bully", "bully"},
    {Achievement::delegator, "delegator", "delegator"},
    {Achievement::rolypoly, "rolypoly", "roly-poly"},
    {Achievement::distractor, "distractor", "distractor"},
    {Achievement::sneaky, "sneaky", "sneaky thief"},
    {Achievement::exploiter, "exploiter", "exploiter"},
    {Achievement::DJ, "DJ", "DJ"},
    {Achievement::sycophant, "sycophant", "sycophant"},
    {Achievement::smart, "smart", "smart pants"},
    {Achievement::sluggish, "sluggish", "sluggish"},
}};

// Flags travel as 1 and 0, and only an exact 1 reads back as set.
int32_t AsStat(bool flag) { return flag ? 1 : 0; }

}  // namespace

// A value outside 0 to 12 gives an empty string instead of reading past the table.
const char* AchievementApiName(Achievement id) {
    const int i = static_cast<int>(id);
    return i >= 0 && i < AchievementCount ? kAchievements[static_cast<size_t>(i)].apiName : "";
}

void SteamBrambleon::Describe(engine::TypeBuilder<SteamBrambleon>& d) {
    using engine::ArgKind;
    using engine::HandlerArg;
    // Content calls these the way the hooks do: a count of 1 and a state of
    // true when it gives no argument.
    auto count = [](const HandlerArg& a) { return a.kind == HandlerArg::Kind::None ? 1 : a.i; };
    // Any non-zero argument raises a flag here, so 2 counts as true, while an explicit 0 lowers it
    // again.
    auto state = [](const HandlerArg& a) { return a.kind == HandlerArg::Kind::None || a.i != 0; };
    d.HandlerFn("AddClumsy", ArgKind::Int, [count](SteamBrambleon& s, const HandlerArg& a) { s.AddClumsy(count(a)); })
        .HandlerFn("AddStinky", ArgKind::Int, [count](SteamBrambleon& s, const HandlerArg& a) { s.AddStinky(count(a)); })
        .HandlerFn("AddCoward", ArgKind::Int, [count](SteamBrambleon& s, const HandlerArg& a) { s.AddCoward(count(a)); })
        .HandlerFn("AddBully", ArgKind::Int, [count](SteamBrambleon& s, const HandlerArg& a) { s.AddBully(count(a)); })
        .HandlerFn("AddDelegator", ArgKind::Int,
                   [count](SteamBrambleon& s, const HandlerArg& a) { s.AddDelegator(count(a)); })
        .HandlerFn("AddSluggish", ArgKind::Int,
                   [count](SteamBrambleon& s, const HandlerArg& a) { s.AddSluggish(count(a)); })
        .HandlerFn("UnlockRolyPoly", ArgKind::Int,
                   [state](SteamBrambleon& s, const HandlerArg& a) { s.UnlockRolyPoly(state(a)); })
        .HandlerFn("UnlockDistractor", ArgKind::Int,
                   [state](SteamBrambleon& s, const HandlerArg& a) { s.UnlockDistractor(state(a)); })
        .HandlerFn("UnlockSneaky", ArgKind::Int,
                   [state](SteamBrambleon& s, const HandlerArg& a) { s.UnlockSneaky(state(a)); })
        .HandlerFn("UnlockExploiter", ArgKind::Int,
                   [state](SteamBrambleon& s, const HandlerArg& a) { s.UnlockExploiter(state(a)); })
        .HandlerFn("UnlockDJ", ArgKind::Int, [state](SteamBrambleon& s, const HandlerArg& a) { s.UnlockDJ(state(a)); })
        .HandlerFn("UnlockSycophant", ArgKind::Int,
                   [state](SteamBrambleon& s, const HandlerArg& a) { s.UnlockSycophant(state(a)); })
        .HandlerFn("UnlockSmart", ArgKind::Int,
                   [state](SteamBrambleon& s, const HandlerArg& a) { s.UnlockSmart(state(a)); })
        .Handler("ResetAllStats", &SteamBrambleon::ResetAllStats);
}

// Gives each slot its own id and a provisional name. Before this loop all thirteen slots carry the
// default id, clumsy.
SteamBrambleon::SteamBrambleon() {
    for (size_t i = 0; i < m_Achievements.size(); ++i) {
        m_Achievements[i].m_eAchievementID = kAchievements[i].id;
        m_Achievements[i].m_strName = kAchievements[i].initialName;
    }
}

void SteamBrambleon::OnCreate() { ClaimInstance(); }

void SteamBrambleon::OnStart() {
    // When the service is not up yet, OnFrame does this set-up on the first frame that finds it.
    if (services::UserStats* steam = Steam()) SetUpSteam(*steam);
    // Play time counts with or without the service, for the component's whole life.
    StartRoutine(CountPlayTime());
}

// The callbacks capture this component, so their subscriptions must end before it is gone.
void SteamBrambleon::OnDestroy() {
    m_UserStatsReceived.Reset();
    m_UserStatsStored.Reset();
    m_UserAchievementStored.Reset();
    steamSetUp_ = false;
}

// Looked up afresh on each call rather than kept, so a service that comes up or goes away during
// the run is noticed.
services::UserStats* SteamBrambleon::Steam() const {
    services::Services* s = FindServices(GetWorld());
    if (!s || !s->userStats.IsInitialised()) return nullptr;
    return &s->userStats;
}

void SteamBrambleon::SetUpSteam(services::UserStats& steam) {
    GetLog().Debug("Steam user: " + steam.PersonaName());
    // Taken before the callbacks are registered, since each of them ignores an answer whose game
    // id differs from m_GameID.
    m_GameID = steam.GameId();
    m_UserStatsReceived = steam.OnUserStatsReceived([this](const services::UserStatsReceived& cb) {
        engine::Guarded(GetWorld(), "SteamBrambleon.OnUserStatsReceived", [&] { OnUserStatsReceived(cb); });
    });
    m_UserStatsStored = steam.OnUserStatsStored([this](const services::UserStatsStored& cb) {
        engine::Guarded(GetWorld(), "SteamBrambleon.OnUserStatsStored", [&] { OnUserStatsStored(cb); });
    });
    m_UserAchievementStored = steam.OnUserAchievementStored([this](const services::UserAchievementStored& cb) {
        engine::Guarded(GetWorld(), "SteamBrambleon.OnAchievementStored", [&] { OnAchievementStored(cb); });
    });
    // Clearing both marks makes OnFrame send a new request and hold back unlocks until its answer
    // arrives. Counters, flags and m_bStoreStats are left as they are.
    m_bRequestedStats = false;
    m_bStatsValid = false;
    steamSetUp_ = true;
}

// Adds a minute only after a full 60 seconds, so a part minute at the end is lost. Each minute
// also marks the stats for storing, through Add.
engine::Routine SteamBrambleon::CountPlayTime() {
    for (;;) {
        co_await engine::Seconds(60);
        AddSluggish(1);
    }
}

void SteamBrambleon::OnFrame() {
    services::UserStats* steam = Steam();
    if (!steam) {
        steamSetUp_ = false;
        return;
    }
    // The service came up after the start (or came back): set up as a start would.
    if (!steamSetUp_) SetUpSteam(*steam);

    // A refused request leaves the mark false, so it is made again on the next frame.
    if (!m_bRequestedStats) m_bRequestedStats = steam->RequestCurrentStats();
    // Counts made before the stats arrive keep their store mark, but wait here. Storing them now
    // would overwrite the player's saved totals with the small numbers of this run.
    if (!m_bStatsValid) return;

    for (Achievement_t& a : m_Achievements) {
        // Achievements already held are skipped, so each is set once, and a flag lowered later
        // takes nothing back.
        if (a.m_bAchieved || !RuleHolds(a.m_eAchievementID)) continue;
        a.m_bAchieved = true;
        steam->SetAchievement(AchievementApiName(a.m_eAchievementID));
        m_bStoreStats = true;
    }
    if (m_bStoreStats) StoreAll(*steam);
}

void SteamBrambleon::StoreAll(services::UserStats& steam) {
    // The loop below pairs values with SteamStatNames by index, so both must keep one order:
    // values[5] is m_bRolypoly and goes out as "IsRolypoly". A new stat needs a place in both
    // arrays and a read in ReceiveStats.
    const std::array<int32_t, 13> values = {
        m_nTotalClumsyCount, m_nTotalStinkyCount, m_nTotalCowardCount, m_nTotalBullyCount,
        m_nTotalDelegatorCount, AsStat(m_bRolypoly), AsStat(m_bDistractor), AsStat(m_bSneaky),
        AsStat(m_bExploiter), AsStat(m_bDJ), AsStat(m_bSycophant), AsStat(m_bSmart), m_fTimeInGame};
    for (size_t i = 0; i < values.size(); ++i) steam.SetStat(SteamStatNames[i], values[i]);
    // A refused store keeps the mark, so the next frame tries again.
    m_bStoreStats = !steam.StoreStats();
}

// Counter rules hold from the threshold upwards, so a jump from 2 to 7 cowards satisfies the rule
// of 3 just as a single step does. An id outside the enum gives false.
bool SteamBrambleon::RuleHolds(Achievement id) const {
    switch (id) {
        case Achievement::clumsy: return m_nTotalClumsyCount >= 10;
        case Achievement::stinky: return m_nTotalStinkyCount >= 5;
        case Achievement::coward: return m_nTotalCowardCount >= 3;
        case Achievement::bully: return m_nTotalBullyCount >= 5;
        case Achievement::delegator: return m_nTotalDelegatorCount >= 5;
        case Achievement::rolypoly: return m_bRolypoly;
        case Achievement::distractor: return m_bDistractor;
        case Achievement::sneaky: return m_bSneaky;
        case Achievement::exploiter: return m_bExploiter;
        case Achievement::DJ: return m_bDJ;
        case Achievement::sycophant: return m_bSycophant;
        case Achievement::smart: return m_bSmart;
        case Achievement::sluggish: return m_fTimeInGame >= 150;  // two and a half hours
    }
    return false;
}

void SteamBrambleon::Add(int32_t& counter, int count) {
    // Counts come from content by name; they stop at the ends of the range
    // instead of wrapping (or worse) on a runaway value.
    const int64_t sum = static_cast<int64_t>(counter) + count;
    // The 64-bit sum cannot overflow: 2147483647 plus 1 gives 2147483648, which is stored as
    // 2147483647. Negative counts are accepted and lower the counter.
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    counter = static_cast<int32_t>(sum < lo ? lo : sum > hi ? hi : sum);
    // Set on every call, even for a count of 0 or one that the limit swallowed.
    m_bStoreStats = true;
}

// Local values are zeroed even without a service. The m_bAchieved marks are not touched here; they
// follow when ReceiveStats reads the service again.
void SteamBrambleon::ResetAllStats() {
    if (services::UserStats* steam = Steam()) {
        steam->ResetAllStats(true);
        steam->RequestCurrentStats();
    }
    m_nTotalClumsyCount = m_nTotalStinkyCount = m_nTotalCowardCount = m_nTotalBullyCount = m_nTotalDelegatorCount = 0;
    m_bRolypoly = m_bDistractor = m_bSneaky = m_bExploiter = m_bDJ = m_bSycophant = m_bSmart = false;
    m_fTimeInGame = 0;
}

// Answers for another game are dropped. The reading itself sits in ReceiveStats, because
// OnUserStatsStored also starts it.
void SteamBrambleon::OnUserStatsReceived(const services::UserStatsReceived& callback) {
    if (!Steam() || callback.gameId != m_GameID) return;
    ReceiveStats(callback);
}

void SteamBrambleon::ReceiveStats(const services::UserStatsReceived& callback) {
    services::UserStats* steam = Steam();
    if (!steam) return;
    if (callback.result != services::StatsResult::OK) {
        // Not asked again: the rest of the run goes without the service's stats.
        GetLog().Debug(std::string("RequestStats - failed, ") + services::StatsResultName(callback.result));
        return;
    }
    GetLog().Debug("Received stats and achievements from Steam\n");
    // Opens the unlocking in OnFrame. A failed lookup below does not close it again, so one
    // unregistered achievement does not hold up the others.
    m_bStatsValid = true;

    for (Achievement_t& a : m_Achievements) {
        const std::string api = AchievementApiName(a.m_eAchievementID);
        bool achieved = false;
        // When the lookup fails, the slot keeps the name, description and achieved mark it had.
        if (steam->GetAchievement(api, achieved)) {
            a.m_bAchieved = achieved;
            a.m_strName = steam->GetAchievementDisplayAttribute(api, "name");
            a.m_strDescription = steam->GetAchievementDisplayAttribute(api, "desc");
        } else {
            GetLog().Warning("SteamUserStats.GetAchievement failed for Achievement " + api +
                             "\nIs it registered in the Steam Partner site?");
        }
    }

    // The service's values win over whatever was counted before they came.
    auto flag = [&](const char* name, bool& into) {
        int32_t v = 0;
        // A failed read leaves the local value standing, here and in number below. A stored 2
        // reads as false.
        if (steam->GetStat(name, v)) into = v == 1;
    };
    auto number = [&](const char* name, int32_t& into) {
        int32_t v = 0;
        if (steam->GetStat(name, v)) into = v;
    };
    flag("IsRolypoly", m_bRolypoly);
    flag("IsDistractor", m_bDistractor);
    flag("IsSneaky", m_bSneaky);
    flag("IsExploiter", m_bExploiter);
    flag("IsDJ", m_bDJ);
    flag("IsSycophant", m_bSycophant);
    flag("IsSmart", m_bSmart);
    number("TotalClumsyCount", m_nTotalClumsyCount);
    number("TotalStinkyCount", m_nTotalStinkyCount);
    number("TotalCowardCount", m_nTotalCowardCount);
    number("TotalBullyCount", m_nTotalBullyCount);
    number("TotalDelegatorCount", m_nTotalDelegatorCount);
    number("TimeInGame", m_fTimeInGame);
}

void SteamBrambleon::OnUserStatsStored(const services::UserStatsStored& callback) {
    if (!Steam() || callback.gameId != m_GameID) return;
    switch (callback.result) {
        case services::StatsResult::OK: GetLog().Debug("StoreStats - success"); break;
        case services::StatsResult::InvalidParam:
            // The service put back what it holds; read every value again from it.
            GetLog().Debug("StoreStats - some failed to validate");
            // A success answer made by hand, so the values are read again at once without a new
            // request.
            ReceiveStats({m_GameID, services::StatsResult::OK});
            break;
        // Only logged: whether to try again was already settled in StoreAll by what StoreStats
        // returned.
        default:
            GetLog().Debug(std::string("StoreStats - failed, ") + services::StatsResultName(callback.result));
            break;
    }
}

void SteamBrambleon::OnAchievementStored(const services::UserAchievementStored& callback) {
    if (!Steam() || callback.gameId != m_GameID) return;
    // A maximum of 0 means a full unlock; otherwise 3 steps of 10 are logged as (3,10).
    if (callback.maxProgress == 0)
        GetLog().Debug("Achievement '" + callback.achievementName + "' unlocked!");
    else
        GetLog().Debug("Achievement '" + callback.achievementName + "' progress callback, (" +
                       std::to_string(callback.currentProgress) + "," + std::to_string(callback.maxProgress) + ")");
}

}  // namespace game
