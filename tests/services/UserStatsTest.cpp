/*
 * Takes LocalUserStats through registration, request, change, store and reset, with failures
 * injected along the way. StatsFixture registers a small set of stats and achievements and records
 * the callbacks, which arrive only when its frame is drained. Two sets of values matter
 * throughout: the working ones, which GetStat and SetStat use once the stats have been received,
 * and the held ones, which HeldStat and HeldAchievement read and a successful store updates. The
 * usual order is therefore request, drain, change, store, drain.
 */
#include "services/UserStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "ServiceTestSupport.h"

namespace services {
namespace {

using nlohmann::json;
using testing::FakeFrame;
using testing::TempFolder;

// Starts from the default faults and lets the caller change what it needs, so a table row can
// state its one fault in a single expression.
UserStatsFaults Faults(const std::function<void(UserStatsFaults&)>& set) {
    UserStatsFaults f;
    set(f);
    return f;
}

// Leaves some fields out on purpose: sneaky has no description, coward does not say whether it is
// hidden and IsSneaky has no default. The tests rely on what stands in for each.
const char* kRegistration = R"({
  "achievements": [
    {"api": "coward", "name": "coward", "description": "Ran away three times"},
    {"api": "sneaky", "name": "sneaky thief", "hidden": true}
  ],
  "stats": [
    {"name": "TotalCowardCount", "type": "int", "default": 0},
    {"name": "IsSneaky", "type": "int"},
    {"name": "Distance", "type": "float", "default": 1.5}
  ]
})";

// A stats service for one user, registered from content, with the callbacks recorded.
struct StatsFixture {
    // The callbacks capture this fixture, so it has to stay where it was built. Registration is
    // checked with EXPECT because the ASSERT macros return from the function and cannot be used in
    // a constructor.
    StatsFixture(const std::filesystem::path& data, const std::string& user = "alice", bool initialised = true)
        : stats(Settings(data, user, initialised), frame.Sinks()) {
        std::string error;
        EXPECT_TRUE(stats.LoadRegistration(json::parse(kRegistration), &error)) << error;
        subs.push_back(stats.OnUserStatsReceived([this](const UserStatsReceived& r) { received.push_back(r); }));
        subs.push_back(stats.OnUserStatsStored([this](const UserStatsStored& r) { stored.push_back(r); }));
        subs.push_back(stats.OnUserAchievementStored([this](const UserAchievementStored& r) { unlocked.push_back(r); }));
    }
    // Static, because the constructor calls it while the members are still being built, and
    // because one test needs the settings without a fixture.
    static ServiceSettings Settings(const std::filesystem::path& data, const std::string& user, bool initialised) {
        ServiceSettings s;
        s.dataDir = data;
        s.userId = user;
        s.statsInitialised = initialised;
        s.statsGameId = 7001;
        return s;
    }
    // A failed ASSERT leaves only this function, so the calling test goes on and may report
    // further failures that follow from the first.
    void Receive() {
        ASSERT_TRUE(stats.RequestCurrentStats());
        frame.Drain();
        ASSERT_TRUE(stats.StatsReceived());
    }
    int32_t Int(const std::string& name) {
        // A value no test stores, so a refused read cannot pass for a real result.
        int32_t v = -999;
        EXPECT_TRUE(stats.GetStat(name, v)) << name;
        return v;
    }

    // The order of these members matters. The stats service receives the frame's sinks while it is
    // being built, so the frame must come first. Destruction runs the other way: the subscriptions
    // end before the service, and the service before the frame.
    FakeFrame frame;
    LocalUserStats stats;
    std::vector<Subscription> subs;
    std::vector<UserStatsReceived> received;
    std::vector<UserStatsStored> stored;
    std::vector<UserAchievementStored> unlocked;
};

TEST(UserStatsRegistration, FromContentJson) {
    TempFolder dir;
    StatsFixture f(dir.Path());
    ASSERT_EQ(f.stats.Achievements().size(), 2u);
    ASSERT_EQ(f.stats.Stats().size(), 3u);
    // Display attributes can be read before any request. Everything comes back as text, with
    // hidden as "0" or "1", and the attribute is called "desc" where the content says
    // "description". A missing description, an unknown attribute and an unknown achievement all
    // give an empty text.
    EXPECT_EQ(f.stats.GetAchievementDisplayAttribute("coward", "name"), "coward");
    EXPECT_EQ(f.stats.GetAchievementDisplayAttribute("coward", "desc"), "Ran away three times");
    EXPECT_EQ(f.stats.GetAchievementDisplayAttribute("coward", "hidden"), "0");
    EXPECT_EQ(f.stats.GetAchievementDisplayAttribute("sneaky", "name"), "sneaky thief");
    EXPECT_EQ(f.stats.GetAchievementDisplayAttribute("sneaky", "desc"), "");
    EXPECT_EQ(f.stats.GetAchievementDisplayAttribute("sneaky", "hidden"), "1");
    EXPECT_EQ(f.stats.GetAchievementDisplayAttribute("sneaky", "icon"), "");
    EXPECT_EQ(f.stats.GetAchievementDisplayAttribute("bully", "name"), "");

    f.Receive();
    // Starts away from the default, so 1.5 must have come from the registration. IsSneaky, which
    // lists no default, reads as 0.
    float distance = 0;
    EXPECT_TRUE(f.stats.GetStat("Distance", distance));
    EXPECT_EQ(distance, 1.5f);
    EXPECT_EQ(f.Int("IsSneaky"), 0);
}

TEST(UserStatsRegistration, BadContentIsRefusedWholeAndNamesTheEntry) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Entries are numbered from 0, so the second achievement is achievements[1]. The default
    // 3000000000 is a whole number but lies above 2147483647, the largest 32-bit int. The last
    // case has a good achievement beside a doubled stat, and even that achievement must not be
    // registered.
    const Case cases[] = {
        {R"([])", "not a JSON object"},
        {R"({"achievments": []})", "unknown field \"achievments\""},
        {R"({"achievements": {}})", "must be a list"},
        {R"({"achievements": [{"api": "a"}, {"name": "no api"}]})", "achievements[1]: needs an \"api\""},
        {R"({"achievements": [{"api": "a", "icon": "x.png"}]})", "achievements[0]: unknown field \"icon\""},
        {R"({"achievements": [{"api": "a", "hidden": "yes"}]})", "achievements[0]: \"hidden\""},
        {R"({"achievements": [{"api": "a"}, {"api": "a"}]})", "achievement a is listed twice"},
        {R"({"stats": [{"name": "s"}]})", "stats[0]: needs a \"type\""},
        {R"({"stats": [{"name": "s", "type": "double"}]})", "stats[0]: \"type\" must be"},
        {R"({"stats": [{"name": "s", "type": "int", "default": 2.5}]})", "stats[0]: \"default\" must be a whole number"},
        {R"({"stats": [{"name": "s", "type": "int", "default": 3000000000}]})", "stats[0]: \"default\" must be a whole"},
        {R"({"stats": [{"name": "s", "type": "float", "default": "1"}]})", "stats[0]: \"default\" must be a number"},
        {R"({"achievements": [{"api": "fine"}], "stats": [{"name": "s", "type": "int"}, {"name": "s", "type": "int"}]})",
         "stat s is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new service for each case, so that the empty lists checked below owe nothing to the
        // case before.
        LocalUserStats stats(ServiceSettings{}, {});
        std::string error;
        EXPECT_FALSE(stats.LoadRegistration(json::parse(c.json), &error));
        // The expected text is only a part of the message, so its wording around that part can
        // change freely.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(stats.Achievements().empty());
        EXPECT_TRUE(stats.Stats().empty());
    }
}

TEST(UserStatsRegistration, FileErrorsNameTheFile) {
    TempFolder dir;
    // Valid JSON with a bad entry, so the message has to name both the file and the place inside
    // it. The missing file below has no entry to name.
    testing::WriteText(dir.Path() / "stats.json", R"({"stats": [{"name": 3}]})");
    LocalUserStats stats(ServiceSettings{}, {});
    std::string error;
    EXPECT_FALSE(stats.LoadRegistrationFile(dir.Path() / "stats.json", &error));
    EXPECT_NE(error.find("stats.json: stats[0]: \"name\" must be a text"), std::string::npos) << error;
    EXPECT_FALSE(stats.LoadRegistrationFile(dir.Path() / "missing.json", &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

TEST(UserStats, CallbacksArriveOnTheFrameQueueNotInsideTheCall) {
    TempFolder dir;
    StatsFixture f(dir.Path());
    int32_t v = 0;
    // Reads, writes and stores are all refused until the answer has been delivered, not merely
    // until it has been requested.
    EXPECT_FALSE(f.stats.GetStat("TotalCowardCount", v)) << "nothing can be read before the stats arrive";
    EXPECT_FALSE(f.stats.SetStat("TotalCowardCount", 1));
    EXPECT_FALSE(f.stats.StoreStats());

    ASSERT_TRUE(f.stats.RequestCurrentStats());
    EXPECT_TRUE(f.received.empty());
    // Exactly one function was queued, so the answer takes one drain to arrive.
    EXPECT_EQ(f.frame.Drain(), 1u);
    ASSERT_EQ(f.received.size(), 1u);
    EXPECT_EQ(f.received[0].gameId, 7001u);
    EXPECT_EQ(f.received[0].result, StatsResult::OK);

    EXPECT_TRUE(f.stats.SetStat("TotalCowardCount", 3));
    EXPECT_TRUE(f.stats.SetAchievement("coward"));
    // Unlocking twice before a store succeeds both times but counts once: there is one unlock line
    // in the trace and one unlock callback.
    EXPECT_TRUE(f.stats.SetAchievement("coward"));
    bool achieved = false;
    EXPECT_TRUE(f.stats.GetAchievement("coward", achieved));
    EXPECT_TRUE(achieved);
    EXPECT_FALSE(f.stats.SetAchievement("bully")) << "not registered";
    EXPECT_EQ(f.stats.HeldAchievement("coward"), false) << "held only once stored";

    ASSERT_TRUE(f.stats.StoreStats());
    // The store has already updated the held values when StoreStats returns; only the news of it
    // waits for the frame.
    EXPECT_TRUE(f.stored.empty());
    EXPECT_EQ(f.stats.HeldAchievement("coward"), true);
    EXPECT_EQ(f.stats.HeldStat("TotalCowardCount"), 3.0);
    f.frame.Drain();
    ASSERT_EQ(f.stored.size(), 1u);
    EXPECT_EQ(f.stored[0].result, StatsResult::OK);
    ASSERT_EQ(f.unlocked.size(), 1u);
    EXPECT_EQ(f.unlocked[0].achievementName, "coward");
    EXPECT_EQ(f.unlocked[0].maxProgress, 0u);

    // Storing again reports no second unlock.
    ASSERT_TRUE(f.stats.StoreStats());
    f.frame.Drain();
    EXPECT_EQ(f.unlocked.size(), 1u);

    // The first line comes from the StoreStats made before the stats arrived. The refused GetStat
    // and SetStat calls and the unregistered achievement leave no line. The last line is the
    // second store, which has no unlock to report.
    const std::vector<std::string> expected = {
        "stats store refused",    "stats requested",        "stats received", "stat TotalCowardCount = 3", "achievement coward unlocked",
        "stats stored",           "achievement coward stored",                   "stats stored"};
    EXPECT_EQ(f.frame.trace, expected);
}

TEST(UserStats, KeptPerUserInTheDataFolderAcrossRuns) {
    TempFolder dir;
    {
        // Each block ends one run: the service is gone before the next fixture opens the same
        // folder, so whatever is found later was read from disk.
        StatsFixture alice(dir.Path(), "alice");
        alice.Receive();
        alice.stats.SetStat("TotalCowardCount", 2);
        alice.stats.SetStat("Distance", 0.1f);
        alice.stats.SetAchievement("sneaky");
        ASSERT_TRUE(alice.stats.StoreStats());
        alice.frame.Drain();
    }
    {
        StatsFixture bob(dir.Path(), "bob");
        bob.Receive();
        EXPECT_EQ(bob.Int("TotalCowardCount"), 0);
        bob.stats.SetStat("TotalCowardCount", 7);
        // Not drained afterwards, yet the file of bob is listed below: writing it does not wait
        // for the callback.
        ASSERT_TRUE(bob.stats.StoreStats());
    }
    StatsFixture alice(dir.Path(), "alice");
    EXPECT_EQ(alice.stats.HeldStat("TotalCowardCount"), 2.0) << "held values are readable before any request";
    alice.Receive();
    EXPECT_EQ(alice.Int("TotalCowardCount"), 2);
    float distance = 0;
    EXPECT_TRUE(alice.stats.GetStat("Distance", distance));
    // An exact comparison on purpose. 0.1f has no exact decimal form of that length, so the saved
    // number must carry enough digits to give back the same float.
    EXPECT_EQ(distance, 0.1f);
    bool achieved = false;
    EXPECT_TRUE(alice.stats.GetAchievement("sneaky", achieved));
    EXPECT_TRUE(achieved);

    // The full listing also proves that saving leaves no other file behind.
    EXPECT_EQ(testing::Listing(dir.Path() / "userstats"), (std::vector<std::string>{"alice.json", "bob.json"}));
    const json onDisk = json::parse(testing::ReadText(alice.stats.UserFile()));
    EXPECT_EQ(onDisk["format"], "brambleon-userstats");
    EXPECT_EQ(onDisk["version"], 1);
    EXPECT_EQ(onDisk["stats"]["TotalCowardCount"], 2);
    EXPECT_EQ(onDisk["achievements"]["sneaky"], true);
    // Registered achievements that are still locked are written as false and not left out.
    EXPECT_EQ(onDisk["achievements"]["coward"], false);
}

TEST(UserStats, UserIdsNeverLeaveTheStatsFolder) {
    TempFolder dir;
    // The ids try climbing out, an absolute path, the parent folder itself, both kinds of slash,
    // letters outside ASCII and bytes that are not valid UTF-8.
    for (const std::string user : {"../../escape", "/abs", "..", "a/b\\c", "ünï", "bad\xff utf-8"}) {
        SCOPED_TRACE(user);
        StatsFixture f(dir.Path() / "data", user);
        f.Receive();
        ASSERT_TRUE(f.stats.StoreStats());
        EXPECT_EQ(f.stats.UserFile().parent_path(), dir.Path() / "data" / "userstats");
        EXPECT_TRUE(std::filesystem::exists(f.stats.UserFile()));
    }
    // Taken literally, "../../escape" would climb from data/userstats to the temp folder and leave
    // an entry beside data. Six ids giving six files shows that no two were turned into the same
    // name.
    EXPECT_EQ(testing::Listing(dir.Path()), std::vector<std::string>{"data"});
    EXPECT_EQ(testing::Listing(dir.Path() / "data" / "userstats").size(), 6u) << "distinct ids, distinct files";
}

TEST(UserStats, EntriesThisBuildDoesNotRegisterSurviveAStore) {
    TempFolder dir;
    // Legacy and retired are not in kRegistration, and IsSneaky holds a text where an int is
    // registered. The first two have to be carried through a store, the last is replaced by its
    // default and logged.
    testing::WriteText(dir.Path() / "userstats" / "alice.json",
                       R"({"format": "brambleon-userstats", "version": 1,
                           "stats": {"TotalCowardCount": 4, "Legacy": 9, "IsSneaky": "one"},
                           "achievements": {"retired": true}})");
    StatsFixture f(dir.Path());
    f.Receive();
    EXPECT_EQ(f.Int("TotalCowardCount"), 4);
    EXPECT_EQ(f.Int("IsSneaky"), 0) << "a value of the wrong type falls back to the default";
    EXPECT_TRUE(f.frame.Logged("ignored the stored value of stat IsSneaky"));
    ASSERT_TRUE(f.stats.StoreStats());
    const json onDisk = json::parse(testing::ReadText(f.stats.UserFile()));
    EXPECT_EQ(onDisk["stats"]["Legacy"], 9);
    EXPECT_EQ(onDisk["achievements"]["retired"], true);
}

TEST(UserStats, UnreadableFileIsMovedAsideAndTheUserStartsFresh) {
    // Some of these do not parse, some parse but have the wrong shape. Version 2 is well formed
    // with a usable stat, yet it is refused too, since its meaning is not known here.
    const char* broken[] = {
        R"({"format": "brambleon-userstats", "version": 1, "stats": {)",
        R"({"format": 5, "version": 1})",
        R"({"format": "brambleon-userstats", "version": "1"})",
        R"({"format": "brambleon-userstats", "version": 2, "stats": {"TotalCowardCount": 4}})",
        R"({"format": "brambleon-userstats", "version": 1, "stats": [4]})",
        R"([1, 2])",
        "",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        TempFolder dir;
        const auto file = dir.Path() / "userstats" / "alice.json";
        testing::WriteText(file, text);
        StatsFixture f(dir.Path());
        // Already 0.0 before any request, so the broken content does not reach the held values
        // either.
        EXPECT_EQ(f.stats.HeldStat("TotalCowardCount"), 0.0);
        f.Receive();
        EXPECT_EQ(f.Int("TotalCowardCount"), 0);
        EXPECT_TRUE(f.frame.Logged("warning User stats: the stats file of the player could not be read"));
        // The old file has been renamed and not copied, and no new one appears until something is
        // stored.
        EXPECT_EQ(testing::Listing(file.parent_path()), std::vector<std::string>{"alice.json.broken-1"});
        EXPECT_EQ(testing::ReadText(file.parent_path() / "alice.json.broken-1"), text) << "kept for a bug report";
    }
}

TEST(UserStats, NotInitialisedDoesNothingAtAll) {
    TempFolder dir;
    StatsFixture f(dir.Path(), "alice", false);
    // These only receive the output of calls that are expected to be refused, so their values are
    // not checked.
    int32_t i = 0;
    float x = 0;
    bool b = false;
    EXPECT_FALSE(f.stats.IsInitialised());
    EXPECT_FALSE(f.stats.RequestCurrentStats());
    EXPECT_FALSE(f.stats.GetStat("TotalCowardCount", i));
    EXPECT_FALSE(f.stats.GetStat("Distance", x));
    EXPECT_FALSE(f.stats.SetStat("TotalCowardCount", 1));
    EXPECT_FALSE(f.stats.SetStat("Distance", 1.0f));
    EXPECT_FALSE(f.stats.GetAchievement("coward", b));
    EXPECT_FALSE(f.stats.SetAchievement("coward"));
    EXPECT_FALSE(f.stats.ClearAchievement("coward"));
    EXPECT_FALSE(f.stats.StoreStats());
    EXPECT_FALSE(f.stats.ResetAllStats(true));
    EXPECT_EQ(f.stats.GetAchievementDisplayAttribute("coward", "name"), "");
    EXPECT_EQ(f.stats.PersonaName(), "");
    // Being off is silent: nothing is queued, traced or created on disk. This differs from a
    // refused request or store, which leaves a trace line.
    EXPECT_EQ(f.frame.Queued(), 0u);
    EXPECT_TRUE(f.frame.trace.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "userstats"));
    // The held state can still be asked for while the service is off.
    EXPECT_EQ(f.stats.HeldAchievement("coward"), false);

    // Switched on during a run, it works from the next request.
    f.stats.SetInitialised(true);
    // The registration made while the service was off is still in place, so it need not be loaded
    // again.
    f.Receive();
    EXPECT_TRUE(f.stats.SetAchievement("coward"));
}

TEST(UserStats, InjectedFailures) {
    // The flags say how far a row gets: the request is accepted, the stats arrive, the store is
    // accepted, the values are held. A refusal makes the call itself return false and brings no
    // callback; a failure lets the call succeed and brings a callback with the bad result. No row
    // ends with the values held.
    struct Case {
        const char* name;
        UserStatsFaults faults;
        bool requestIssued, received, storeIssued, kept;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"request refused", Faults([](auto& f) { f.refuseRequest = true; }), false, false, false, false, {"stats request refused"}},
        {"request fails", Faults([](auto& f) { f.receivedResult = StatsResult::Fail; }), true, false, false, false,
         {"stats requested", "stats request failed: Fail"}},
        {"store refused", Faults([](auto& f) { f.refuseStore = true; }), true, true, false, false,
         {"stats requested", "stats received", "stat TotalCowardCount = 5", "stats store refused"}},
        {"store fails", Faults([](auto& f) { f.storedResult = StatsResult::Fail; }), true, true, true, false,
         {"stats requested", "stats received", "stat TotalCowardCount = 5", "stats store failed: Fail"}},
        {"invalid values", Faults([](auto& f) { f.storedResult = StatsResult::InvalidParam; }), true, true, true, false,
         {"stats requested", "stats received", "stat TotalCowardCount = 5", "stats store failed: InvalidParam"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        StatsFixture f(dir.Path());
        // Set after construction, so the faults take effect on a service that is already running.
        f.stats.SetFaults(c.faults);
        EXPECT_EQ(f.stats.RequestCurrentStats(), c.requestIssued);
        f.frame.Drain();
        EXPECT_EQ(f.received.size(), c.requestIssued ? 1u : 0u);
        if (!f.received.empty()) {
            EXPECT_EQ(f.received[0].result, c.faults.receivedResult);
        }
        EXPECT_EQ(f.stats.StatsReceived(), c.received);
        // Without received stats, SetStat would return false and the ASSERT below would end the
        // test for the remaining rows.
        if (c.received) {
            ASSERT_TRUE(f.stats.SetStat("TotalCowardCount", 5));
            ASSERT_TRUE(f.stats.SetAchievement("coward"));
            EXPECT_EQ(f.stats.StoreStats(), c.storeIssued);
            f.frame.Drain();
            ASSERT_EQ(f.stored.size(), c.storeIssued ? 1u : 0u);
            if (c.storeIssued) {
                EXPECT_EQ(f.stored[0].result, c.faults.storedResult);
            }
            // An unlock is announced only when its store succeeds, even though the achievement was
            // set before.
            EXPECT_TRUE(f.unlocked.empty());
        }
        EXPECT_EQ(f.stats.HeldStat("TotalCowardCount"), c.kept ? 5.0 : 0.0);
        EXPECT_EQ(f.stats.HeldAchievement("coward"), c.kept);
        std::vector<std::string> trace = f.frame.trace;
        // Every row that gets as far as setting values would have this same line, so it is taken
        // out and the table shows only what differs.
        std::erase(trace, "achievement coward unlocked");
        EXPECT_EQ(trace, c.trace);
    }
}

TEST(UserStats, RejectedValuesAreReplacedByTheHeldOnesBeforeTheGameReadsThemBack) {
    TempFolder dir;
    StatsFixture f(dir.Path());
    f.Receive();
    f.stats.SetStat("TotalCowardCount", 2);
    ASSERT_TRUE(f.stats.StoreStats());
    f.frame.Drain();

    f.stats.SetFaults(Faults([](auto& f) { f.storedResult = StatsResult::InvalidParam; }));
    // SetStat and StoreStats both accept -40, because the rejection is known only when the
    // callback is delivered.
    f.stats.SetStat("TotalCowardCount", -40);
    ASSERT_TRUE(f.stats.StoreStats());
    int32_t seenInCallback = 0;
    // Subscribed after the store but before the drain, which is early enough because listeners are
    // called on delivery. The value read inside the callback is 2, not -40, so the held value is
    // put back before listeners are told. The subscription is kept in a variable because dropping
    // it ends the listening.
    auto sub = f.stats.OnUserStatsStored([&](const UserStatsStored&) { f.stats.GetStat("TotalCowardCount", seenInCallback); });
    f.frame.Drain();
    EXPECT_EQ(seenInCallback, 2);

    // A plain failure keeps the values, so the next store that succeeds sends them.
    f.stats.SetFaults(Faults([](auto& f) { f.storedResult = StatsResult::Fail; }));
    f.stats.SetStat("TotalCowardCount", 3);
    ASSERT_TRUE(f.stats.StoreStats());
    f.frame.Drain();
    // Here the working value stays 3 after the failure, unlike the -40 above that fell back to 2.
    EXPECT_EQ(f.Int("TotalCowardCount"), 3);
    f.stats.SetFaults({});
    ASSERT_TRUE(f.stats.StoreStats());
    EXPECT_EQ(f.stats.HeldStat("TotalCowardCount"), 3.0);
}

TEST(UserStats, CallbacksForAnotherGameChangeNothingOfOurs) {
    TempFolder dir;
    StatsFixture f(dir.Path());
    // The service runs as game 7001, so an answer marked 999 belongs to another game.
    f.stats.SetFaults(Faults([](auto& f) { f.callbackGameId = 999; }));
    ASSERT_TRUE(f.stats.RequestCurrentStats());
    f.frame.Drain();
    ASSERT_EQ(f.received.size(), 1u);
    // Listeners do get the foreign callback, with its id, so a listener has to compare the id
    // itself. The service does not count it as its own answer and stays without stats.
    EXPECT_EQ(f.received[0].gameId, 999u);
    EXPECT_FALSE(f.stats.StatsReceived());
    EXPECT_EQ(f.frame.trace, (std::vector<std::string>{"stats requested", "stats callback for game 999"}));

    // Clearing the faults brings back the real id, and the stats have to be requested again
    // because the first answer did not count.
    f.stats.SetFaults({});
    f.Receive();
    f.stats.SetStat("TotalCowardCount", 1);
    f.stats.SetFaults(Faults([](auto& f) { f.callbackGameId = 999; }));
    ASSERT_TRUE(f.stats.StoreStats());
    f.frame.Drain();
    ASSERT_EQ(f.stored.size(), 1u);
    EXPECT_EQ(f.stored[0].gameId, 999u);
    // A store answered for another game is not held: the 1 set above is missing and the held value
    // is still the default.
    EXPECT_EQ(f.stats.HeldStat("TotalCowardCount"), 0.0);
}

TEST(UserStats, StatTypesAreKeptApart) {
    TempFolder dir;
    StatsFixture f(dir.Path());
    f.Receive();
    int32_t i = 0;
    float x = 0;
    // The argument's type picks the overload: 3 is an int and Distance is a float stat, 3.0f is a
    // float and TotalCowardCount an int stat. Neither is converted, in writing or in reading.
    EXPECT_FALSE(f.stats.SetStat("Distance", 3));
    EXPECT_FALSE(f.stats.SetStat("TotalCowardCount", 3.0f));
    EXPECT_FALSE(f.stats.GetStat("Distance", i));
    EXPECT_FALSE(f.stats.GetStat("TotalCowardCount", x));
    // NaN and infinity are refused when set; JSON has no number form for them, so they could not
    // be saved and read back.
    EXPECT_FALSE(f.stats.SetStat("Distance", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(f.stats.SetStat("Distance", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(f.stats.SetStat("Unknown", 1));
    // The lowest int, -2147483648, is an ordinary value. A double holds every 32-bit int exactly,
    // so the comparison with the held value needs no tolerance.
    EXPECT_TRUE(f.stats.SetStat("TotalCowardCount", std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(f.Int("TotalCowardCount"), std::numeric_limits<int32_t>::min());
    ASSERT_TRUE(f.stats.StoreStats());
    EXPECT_EQ(f.stats.HeldStat("TotalCowardCount"), static_cast<double>(std::numeric_limits<int32_t>::min()));
}

TEST(UserStats, ResetWithAndWithoutAchievements) {
    TempFolder dir;
    StatsFixture f(dir.Path());
    f.Receive();
    f.stats.SetStat("TotalCowardCount", 3);
    f.stats.SetAchievement("coward");
    ASSERT_TRUE(f.stats.StoreStats());

    // A reset reaches the held values at once, with no StoreStats after it, and the working value
    // follows. With false, the achievement is left as it was.
    ASSERT_TRUE(f.stats.ResetAllStats(false));
    EXPECT_EQ(f.stats.HeldStat("TotalCowardCount"), 0.0);
    EXPECT_EQ(f.stats.HeldAchievement("coward"), true);
    EXPECT_EQ(f.Int("TotalCowardCount"), 0);

    ASSERT_TRUE(f.stats.ResetAllStats(true));
    EXPECT_EQ(f.stats.HeldAchievement("coward"), false);
    // Starts as true, so the false below has to come from the call.
    bool achieved = true;
    EXPECT_TRUE(f.stats.GetAchievement("coward", achieved));
    EXPECT_FALSE(achieved);
    EXPECT_TRUE(f.frame.Traced("stats reset"));
    EXPECT_TRUE(f.frame.Traced("stats and achievements reset"));

    // Unlocking again after a reset is reported again.
    f.stats.SetAchievement("coward");
    ASSERT_TRUE(f.stats.StoreStats());
    f.frame.Drain();
    // Both unlocks arrive in this one drain. The first store was never drained, so its callback
    // was still waiting, and the reset did not remove it: 1 + 1 = 2.
    ASSERT_EQ(f.unlocked.size(), 2u);
}

// Three things can vanish between a request and its answer: the listener, the user and the service
// itself. In each case the queued function still runs and must find nothing to call.
TEST(UserStats, LateCallbacksFindNoListenerAndNoService) {
    TempFolder dir;
    StatsFixture f(dir.Path());
    ASSERT_TRUE(f.stats.RequestCurrentStats());
    f.subs.clear();  // the component went away before the frame delivered
    f.frame.Drain();
    EXPECT_TRUE(f.received.empty());

    // A user change drops what was still on its way for the old one.
    f.subs.push_back(f.stats.OnUserStatsReceived([&](const UserStatsReceived& r) { f.received.push_back(r); }));
    ASSERT_TRUE(f.stats.RequestCurrentStats());
    f.stats.SetUser("bob");
    f.frame.Drain();
    EXPECT_TRUE(f.received.empty());
    // The new user starts without stats and needs a request of his own.
    EXPECT_FALSE(f.stats.StatsReceived());

    // A frame of its own, declared outside the block, so that it outlives the service and still
    // has the queued answer to run.
    FakeFrame frame;
    {
        LocalUserStats gone(StatsFixture::Settings(dir.Path(), "carol", true), frame.Sinks());
        ASSERT_TRUE(gone.RequestCurrentStats());
    }
    EXPECT_EQ(frame.Drain(), 1u);  // runs harmlessly (the sanitizer run checks it)
    // The function did run, as the count of 1 shows, but no "stats received" line follows, because
    // the service had gone.
    EXPECT_TRUE(frame.trace == std::vector<std::string>{"stats requested"});
}

}  // namespace
}  // namespace services
