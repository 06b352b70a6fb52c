/*
 * Follows SteamBrambleon through its exchange with the simulated stats service: request the stats,
 * receive them, count locally, unlock by rule, store, and hear the result. Tests steer the service
 * with Faults(), fill it beforehand with SeedStats(), and compare the adapter's fields with what
 * Held() and HeldStat() say the service keeps. Frame counts matter, since a request or store goes
 * out in one frame and its callback arrives in the next. Later tests cover play time, running
 * without the service, finding the instance, the reset in the editor and the log lines.
 */
#include "game/platform/SteamBrambleon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "PlatformFixture.h"
#include "game/Register.h"

namespace {

using game::Achievement;
using game::SteamBrambleon;
using platformtest::Game;
using platformtest::GameOptions;
using services::StatsResult;

size_t Index(Achievement a) { return static_cast<size_t>(a); }

// The adapter's rules need no more of the game than its platform manifest.
GameOptions Small(GameOptions o = {}) {
    // Overrides any content in the options, so a test that needs its own manifest has to build its
    // GameOptions directly.
    o.content = platformtest::SmallContent();
    return o;
}

// ---------------------------------------------------------------- the exchange

TEST(SteamStatsExchange, RequestedAtStartReceivedNextFrameWithTheServiceTexts) {
    Game g(Small());
    g.Launch();
    SteamBrambleon& s = g.Steam();
    // Launch() runs exactly one frame: the request has gone out, but its answer is not due until
    // the next one.
    EXPECT_EQ(g.TraceCount("stats requested"), 1);
    EXPECT_TRUE(s.m_bRequestedStats);
    EXPECT_FALSE(s.m_bStatsValid);
    // Until the stats arrive the adapter shows its built-in text, "roly-poly"; the service's
    // "Roly-Poly" replaces it below. The different spelling is what lets the test tell the two
    // apart.
    EXPECT_EQ(s.m_Achievements[Index(Achievement::rolypoly)].m_strName, "roly-poly");

    g.Frames(1);
    EXPECT_TRUE(s.m_bStatsValid);
    // Debugs() compares whole lines, so the line break at the end is part of the expected text.
    EXPECT_EQ(g.Debugs("Received stats and achievements from Steam\n"), 1);
    const game::Achievement_t& roly = s.m_Achievements[Index(Achievement::rolypoly)];
    EXPECT_EQ(roly.m_strName, "Roly-Poly");
    EXPECT_EQ(roly.m_strDescription, "Curl up and roll");
    EXPECT_FALSE(roly.m_bAchieved);
    g.Frames(5);
    EXPECT_EQ(g.TraceCount("stats requested"), 1) << "asked again although the stats came";
}

TEST(SteamStatsExchange, RefusedRequestIsIssuedAgainEveryFrame) {
    Game g(Small());
    // Set before Launch(), because the first frame already sends the request.
    g.Faults([](auto& f) { f.refuseRequest = true; });
    g.Launch();
    g.Frames(3);
    // One refusal comes from the frame inside Launch() and three from Frames(3).
    EXPECT_EQ(g.TraceCount("stats request refused"), 4);
    EXPECT_FALSE(g.Steam().m_bRequestedStats);

    // An empty setter installs default faults, which clears the refusal; Faults() always starts
    // from a fresh set instead of adding to the previous one.
    g.Faults([](auto&) {});
    // The first frame gets the request accepted and the second receives the stats.
    g.Frames(2);
    EXPECT_EQ(g.TraceCount("stats requested"), 1);
    EXPECT_TRUE(g.Steam().m_bStatsValid);
}

TEST(SteamStatsExchange, FailedRequestIsLoggedOnceAndNothingFollows) {
    Game g(Small());
    g.Faults([](auto& f) { f.receivedResult = StatsResult::NoConnection; });
    g.Launch();
    // Three is the coward threshold, so the achievement would unlock if the rules ran without
    // valid stats.
    g.Steam().AddCoward(3);
    g.Frames(30);
    EXPECT_EQ(g.Debugs("RequestStats - failed, NoConnection"), 1);
    // Unlike a refused request, one that was accepted and then failed stays marked as requested,
    // so thirty frames bring no second attempt.
    EXPECT_EQ(g.TraceCount("stats requested"), 1) << "a failed request is not repeated";
    EXPECT_FALSE(g.Steam().m_bStatsValid);
    EXPECT_EQ(g.TraceCount("stats store"), 0) << "a store was tried without the stats";
    EXPECT_FALSE(g.Steam().m_Achievements[Index(Achievement::coward)].m_bAchieved);
    EXPECT_FALSE(g.Held("coward"));
}

TEST(SteamStatsExchange, CallbacksForAnotherGameChangeNothing) {
    Game g(Small());
    // The service's 4 differs from the 2 counted locally below, so the final value tells whose
    // number was kept.
    platformtest::SeedStats(g, [](auto& st) { st.SetStat("TotalBullyCount", int32_t{4}); });
    g.Faults([](auto& f) { f.callbackGameId = 999; });
    g.Launch();
    g.Steam().AddBully(2);
    g.Frames(10);
    SteamBrambleon& s = g.Steam();
    EXPECT_FALSE(s.m_bStatsValid);
    EXPECT_EQ(s.m_nTotalBullyCount, 2) << "the other game's stats were taken";
    EXPECT_EQ(g.Debugs("Received stats and achievements from Steam\n"), 0);

    // Stores for another game are not ours either.
    s.OnUserStatsStored({999, StatsResult::InvalidParam});
    s.OnAchievementStored({999, "bully", 0, 0});
    // For the game's own id, InvalidParam would reload the values and turn this 2 into the seeded
    // 4, so an unchanged count shows that the id is checked first.
    EXPECT_EQ(s.m_nTotalBullyCount, 2);
    EXPECT_EQ(g.Debugs("StoreStats - some failed to validate"), 0);
    EXPECT_EQ(g.Debugs("Achievement 'bully' unlocked!"), 0);
}

TEST(SteamStatsExchange, ValuesCountedBeforeTheStatsArriveAreReplacedByTheService) {
    Game g(Small());
    platformtest::SeedStats(g, [](auto& st) {
        st.SetStat("TotalCowardCount", int32_t{1});
        st.SetStat("IsSneaky", int32_t{2});  // only an exact 1 is a set flag
        st.SetStat("IsSmart", int32_t{1});
        st.SetStat("TimeInGame", int32_t{40});
    });
    // Refusing the request holds the stats back, which leaves time to count and raise flags before
    // they arrive.
    g.Faults([](auto& f) { f.refuseRequest = true; });
    g.Launch();
    SteamBrambleon& s = g.Steam();
    // Five is above the coward threshold of 3, yet it must unlock nothing: the service's count of
    // 1 replaces it before the rules may run.
    s.AddCoward(5);
    s.UnlockDJ(true);
    s.UnlockSneaky(true);
    g.Frames(2);
    EXPECT_EQ(s.m_nTotalCowardCount, 5);

    g.Faults([](auto&) {});
    // One frame for the request and one for the answer; the third would show an unlock made from
    // the old counts.
    g.Frames(3);
    ASSERT_TRUE(s.m_bStatsValid);
    EXPECT_EQ(s.m_nTotalCowardCount, 1);
    EXPECT_FALSE(s.m_bDJ);
    // Raised locally and 2 on the service: the flag ends up false because the stored value is not
    // exactly 1, while IsSmart with its 1 comes back true.
    EXPECT_FALSE(s.m_bSneaky);
    EXPECT_TRUE(s.m_bSmart);
    EXPECT_EQ(s.m_fTimeInGame, 40);
    EXPECT_FALSE(g.Held("coward")) << "unlocked from the counts made before the stats came";
}

// ---------------------------------------------------------------- storing

TEST(SteamStatsStore, RefusedStoreIsRetriedEveryFrameUntilItGoesThrough) {
    Game g(Small());
    g.LaunchWithStats();
    g.Faults([](auto& f) { f.refuseStore = true; });
    g.Mark();
    g.Steam().AddBully(1);
    g.Frames(3);
    // AddBully() marks the stats for storing, and the mark survives a refusal, so three frames
    // make three attempts.
    EXPECT_EQ(g.TraceCount("stats store refused"), 3);
    EXPECT_TRUE(g.Steam().m_bStoreStats);
    EXPECT_EQ(g.HeldStat("TotalBullyCount"), 0);

    g.Faults([](auto&) {});
    // The first frame sends the store and the second brings its result, which is when the success
    // line is logged.
    g.Frames(2);
    EXPECT_FALSE(g.Steam().m_bStoreStats);
    EXPECT_EQ(g.HeldStat("TotalBullyCount"), 1);
    EXPECT_EQ(g.Debugs("StoreStats - success"), 1);
    g.Frames(3);
    EXPECT_EQ(g.TraceCount("stats stored"), 1) << "stored again with nothing changed";
}

TEST(SteamStatsStore, ResultOfTheStoreIsLogged) {
    struct Row {
        StatsResult result;
        const char* line;
    };
    for (const Row& row : {Row{StatsResult::OK, "StoreStats - success"}, Row{StatsResult::Fail, "StoreStats - failed, Fail"},
                           Row{StatsResult::NoConnection, "StoreStats - failed, NoConnection"}}) {
        SCOPED_TRACE(row.line);
        Game g(Small());
        g.LaunchWithStats();
        // Changes only the result reported back; the service still accepts the store call itself,
        // unlike with refuseStore.
        g.Faults([&](auto& f) { f.storedResult = row.result; });
        g.Mark();
        g.Steam().AddStinky(1);
        g.Frames(2);
        EXPECT_EQ(g.Debugs(row.line), 1);
        // The mark is cleared when the store is sent, not when it succeeds, so even Fail and
        // NoConnection lead to no repeat.
        EXPECT_FALSE(g.Steam().m_bStoreStats) << "a store that was sent is not sent again";
    }
}

TEST(SteamStatsStore, InvalidValuesReloadEveryValueFromTheService) {
    Game g(Small());
    g.LaunchWithStats();
    SteamBrambleon& s = g.Steam();
    // Puts a known 1 on the service first, so that the reload below has something other than zero
    // to return to.
    s.AddCoward(1);
    g.Frames(2);
    ASSERT_EQ(g.HeldStat("TotalCowardCount"), 1);

    g.Faults([](auto& f) { f.storedResult = StatsResult::InvalidParam; });
    g.Mark();
    // Locally this makes 2 cowards, 4 bullies and a raised distractor flag, and the rejected store
    // must undo the three of them together.
    s.AddCoward(1);
    s.AddBully(4);
    s.UnlockDistractor(true);
    g.Frames(1);  // stores, and unlocks the distractor
    g.Frames(1);  // the rejection comes back
    EXPECT_EQ(g.Debugs("StoreStats - some failed to validate"), 1);
    // The reload takes the same path as a normal arrival, which is why the received line appears
    // although no new answer was asked for.
    EXPECT_EQ(g.Debugs("Received stats and achievements from Steam\n"), 1);
    EXPECT_EQ(s.m_nTotalCowardCount, 1);
    EXPECT_EQ(s.m_nTotalBullyCount, 0);
    EXPECT_FALSE(s.m_bDistractor);
    EXPECT_FALSE(s.m_Achievements[Index(Achievement::distractor)].m_bAchieved) << "the rejected unlock stays";
    // The unlock is gone on the service as well, so adapter and service agree again after the
    // rejection.
    EXPECT_FALSE(g.Held("distractor"));
}

// ---------------------------------------------------------------- unlock rules

TEST(SteamUnlockRules, CountersUnlockAtTheirThresholdInTheNextFrame) {
    // Pointers to member functions let one loop drive six counters that differ only in method,
    // names and threshold.
    struct Row {
        void (SteamBrambleon::*add)(int);
        const char* api;
        const char* stat;
        int threshold;
    };
    const Row rows[] = {
        {&SteamBrambleon::AddClumsy, "clumsy", "TotalClumsyCount", 10},
        {&SteamBrambleon::AddStinky, "stinky", "TotalStinkyCount", 5},
        {&SteamBrambleon::AddCoward, "coward", "TotalCowardCount", 3},
        {&SteamBrambleon::AddBully, "bully", "TotalBullyCount", 5},
        {&SteamBrambleon::AddDelegator, "delegator", "TotalDelegatorCount", 5},
        {&SteamBrambleon::AddSluggish, "sluggish", "TimeInGame", 150},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.api);
        Game g(Small());
        g.LaunchWithStats();
        SteamBrambleon& s = g.Steam();
        // Single steps up to one below the threshold: for coward that is two calls, a stored 2 and
        // no unlock, and the third call below tips it over.
        for (int i = 1; i < row.threshold; ++i) (s.*row.add)(1);
        g.Frames(2);
        EXPECT_FALSE(g.Held(row.api)) << "one short of the threshold";
        EXPECT_EQ(g.HeldStat(row.stat), row.threshold - 1);

        // Drops the stores made on the way up, so the lines counted below come from the last step.
        g.Mark();
        (s.*row.add)(1);
        // A single frame must both unlock the achievement and store the new count.
        g.Frames(1);
        EXPECT_EQ(g.TraceCount(std::string("achievement ") + row.api + " unlocked"), 1);
        EXPECT_TRUE(g.Held(row.api));
        EXPECT_EQ(g.HeldStat(row.stat), row.threshold);
        // The unlock line is logged from the stored callback, which arrives one frame after the
        // store.
        g.Frames(1);
        EXPECT_EQ(g.Debugs(std::string("Achievement '") + row.api + "' unlocked!"), 1);
    }
}

TEST(SteamUnlockRules, FlagsUnlockInTheNextFrameAndStoreTheirStatAsOne) {
    struct Row {
        void (SteamBrambleon::*unlock)(bool);
        const char* api;
        const char* stat;
    };
    const Row rows[] = {
        {&SteamBrambleon::UnlockRolyPoly, "rolypoly", "IsRolypoly"},
        {&SteamBrambleon::UnlockDistractor, "distractor", "IsDistractor"},
        {&SteamBrambleon::UnlockSneaky, "sneaky", "IsSneaky"},
        {&SteamBrambleon::UnlockExploiter, "exploiter", "IsExploiter"},
        {&SteamBrambleon::UnlockDJ, "DJ", "IsDJ"},
        {&SteamBrambleon::UnlockSycophant, "sycophant", "IsSycophant"},
        {&SteamBrambleon::UnlockSmart, "smart", "IsSmart"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.api);
        Game g(Small());
        g.LaunchWithStats();
        SteamBrambleon& s = g.Steam();
        (s.*row.unlock)(true);
        // A flag differs from a counter here: adding to a counter marks the stats for storing at
        // once, while a flag waits for the frame in which its unlock rule runs.
        EXPECT_FALSE(s.m_bStoreStats) << "raising a flag alone marks nothing";
        g.Frames(1);
        EXPECT_TRUE(g.Held(row.api));
        EXPECT_EQ(g.HeldStat(row.stat), 1);
        // Goes through the complete stat list, so a flag written under the wrong name would show
        // up as a 1 where 0 is expected.
        for (const char* other : game::SteamStatNames)
            if (std::string(other) != row.stat) {
                EXPECT_EQ(g.HeldStat(other), 0) << other;
            }
    }
}

TEST(SteamUnlockRules, AnAchievementAlreadyAchievedIsNeverUnlockedAgain) {
    Game g(Small());
    // Seeds the achievement without its count: the coward stat stays at 0, so the achieved mark
    // can only have come from the service's achievement record.
    platformtest::SeedStats(g, [](auto& st) { st.SetAchievement("coward"); });
    g.LaunchWithStats();
    SteamBrambleon& s = g.Steam();
    EXPECT_TRUE(s.m_Achievements[Index(Achievement::coward)].m_bAchieved);

    // Taken back on the service behind the game's back: a game that tested the
    // rule again would set it once more.
    ASSERT_TRUE(g.Stats().ClearAchievement("coward"));
    ASSERT_TRUE(g.Stats().StoreStats());
    // Lets the callback of this direct store pass before Mark(), so its lines are not counted as
    // the game's own.
    g.Frames(1);
    g.Mark();
    // Five is over the threshold of 3, but m_bAchieved is still true in the adapter, so the rule
    // is not tested again.
    s.AddCoward(5);
    g.Frames(3);
    EXPECT_EQ(g.TraceCount("achievement coward"), 0);
    EXPECT_FALSE(g.Held("coward"));
    // The count is still stored; only the unlock is held back for an achievement already marked as
    // achieved.
    EXPECT_EQ(g.HeldStat("TotalCowardCount"), 5);
}

// ---------------------------------------------------------------- play time

TEST(SteamPlayTime, OneMinuteEverySixtySecondsAndSluggishAtOneHundredFifty) {
    Game g(Small());
    g.LaunchWithStats();
    SteamBrambleon& s = g.Steam();
    // A head start of 148 minutes leaves just two to play out before the threshold of 150.
    s.AddSluggish(148);
    // Stops just short of a full minute, so the count stays at 148; the next 0.2 seconds pass the
    // sixty and make it 149.
    g.Seconds(59.9);
    EXPECT_EQ(s.m_fTimeInGame, 148);
    g.Seconds(0.2);
    EXPECT_EQ(s.m_fTimeInGame, 149);
    EXPECT_FALSE(g.Held("sluggish"));
    // A second full minute brings 150, and the unlock and the store have to happen within this
    // same run.
    g.Seconds(60);
    EXPECT_EQ(s.m_fTimeInGame, 150);
    EXPECT_TRUE(g.Held("sluggish"));
    EXPECT_EQ(g.HeldStat("TimeInGame"), 150);
}

// ---------------------------------------------------------------- without the service

TEST(SteamWithoutTheService, CountersCountAndNothingIsRequestedOrStored) {
    Game g(Small({.stats = false}));
    g.Launch();
    SteamBrambleon& s = g.Steam();
    s.AddBully(1);
    // One and five make 6, above the bully threshold of 5, so only the lacking service keeps the
    // achievement locked.
    s.AddBully(5);
    s.UnlockDJ(true);
    g.Seconds(61);
    EXPECT_EQ(s.m_nTotalBullyCount, 6);
    EXPECT_EQ(s.m_fTimeInGame, 1);
    EXPECT_FALSE(s.m_Achievements[Index(Achievement::bully)].m_bAchieved);
    // The trailing space makes this match requested, refused and stored lines alike, so it rules
    // out the whole exchange.
    EXPECT_EQ(g.TraceCount("stats "), 0);
    EXPECT_EQ(g.TraceCount("achievement "), 0);
    // HeldStat() gives -1 for a stat the service cannot report, so 0 here means that the stat is
    // registered and was never written.
    EXPECT_EQ(g.HeldStat("TotalBullyCount"), 0);
    EXPECT_FALSE(g.Held("bully"));
}

TEST(SteamWithoutTheService, AWorldWithNoServicesAtAll) {
    // A bare world made without CreateGameWorld(), so the adapter finds no Services object and has
    // to manage without one.
    engine::World world;
    game::RegisterGame(world);
    engine::Object& o = world.CreateObject("SteamBrambleon");
    SteamBrambleon& s = o.Attach<SteamBrambleon>();
    // Attaching alone makes it the world's instance; no frame has run yet.
    ASSERT_EQ(SteamBrambleon::Instance(world), &s);
    s.AddCoward(3);
    s.AddSluggish(7);
    s.UnlockExploiter(true);
    // Clears the local values even though there is no service to reset. The counts added
    // afterwards start from zero, hence 2 cowards instead of 5, and 1 minute after 60.5 seconds
    // instead of 8.
    s.ResetAllStats();
    EXPECT_FALSE(s.m_bExploiter);
    s.AddCoward(2);
    world.Run(60.5);
    EXPECT_EQ(s.m_nTotalCowardCount, 2);
    EXPECT_EQ(s.m_fTimeInGame, 1);
    // Running without services is a normal state, so it must not leave a single error line.
    for (const auto& l : world.GetLog().Lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

TEST(SteamWithoutTheService, ServiceComingUpLaterIsSetUpAsAtStart) {
    Game g(Small({.stats = false}));
    g.Launch();
    // Exactly the coward threshold: if the local count survived until the stats became valid, the
    // achievement would unlock.
    g.Steam().AddCoward(3);
    g.Frames(2);
    // Starts from the current settings, so that switching the stats on is the only change applied.
    services::ServiceSettings on = g.Svc().settings;
    on.statsInitialised = true;
    g.Svc().Apply(on);
    // Enough frames for the adapter to notice the service, send its request and receive the
    // answer.
    g.Frames(3);
    SteamBrambleon& s = g.Steam();
    EXPECT_TRUE(s.m_bStatsValid);
    EXPECT_EQ(s.m_nTotalCowardCount, 0) << "the service's values replace the local ones";
    EXPECT_FALSE(g.Held("coward"));
}

// ---------------------------------------------------------------- instance, reset, log lines

TEST(SteamInstance, LastCreatedOneOfThisWorldAndGoneWithIt) {
    Game g(Small());
    g.LaunchWithStats();
    SteamBrambleon* made = &g.Steam();
    // Gives the instance a value that a newly made one would not have, so the count after the
    // scene change shows that the state was kept too.
    made->AddBully(2);
    ASSERT_TRUE(g.world->LoadScene("Next"));
    g.Frames(1);
    ASSERT_EQ(g.world->ActiveSceneName(), "Next");
    EXPECT_EQ(SteamBrambleon::Instance(*g.world), made) << "the platform object did not outlive the scene";
    EXPECT_EQ(made->m_nTotalBullyCount, 2);
    EXPECT_EQ(g.world->FindAll<SteamBrambleon>(true).size(), 1u);

    engine::Object& other = g.world->CreateObject("Another");
    SteamBrambleon& second = other.Attach<SteamBrambleon>();
    // The newest instance takes over as soon as it is attached, while the first one still exists.
    EXPECT_EQ(SteamBrambleon::Instance(*g.world), &second);
    g.world->Destroy(other);
    // Destroying the current instance leaves none: the lookup does not fall back to the earlier
    // one, and it is empty at once, before another frame runs.
    EXPECT_EQ(SteamBrambleon::Instance(*g.world), nullptr);

    Game fresh(Small());
    // The instance belongs to a world, so one made in g is not visible here, and this game has not
    // launched and made its own.
    EXPECT_EQ(SteamBrambleon::Instance(*fresh.world), nullptr);
}

TEST(SteamTestAchievement, LeftShiftAndRResetEverythingOnlyInTheEditor) {
    struct Row {
        bool editor;
        bool shift;
        bool reset;
    };
    // The second row has the keys but no editor, the third the editor but no shift, so either
    // condition missing must prevent the reset.
    for (const Row& row : {Row{true, true, true}, Row{false, true, false}, Row{true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "editor " << row.editor << " shift " << row.shift);
        Game g(Small({.editor = row.editor}));
        g.LaunchWithStats();
        SteamBrambleon& s = g.Steam();
        s.AddCoward(3);
        s.UnlockSmart(true);
        // Gets the count, the flag and their unlocks onto the service, so that the reset has
        // something to remove there as well.
        g.Frames(2);
        ASSERT_TRUE(g.Held("coward"));
        g.Mark();
        // Shift is pressed and never released, so it is still down when the tap on R is handled.
        if (row.shift) g.world->GetInput().QueueKey("LeftShift", true);
        g.world->GetInput().QueueKeyTap("R");
        // Leaves time for the reset, the new request that follows it and the arrival of the
        // emptied stats.
        g.Frames(3);
        EXPECT_EQ(g.TraceCount("stats and achievements reset"), row.reset ? 1 : 0);
        EXPECT_EQ(g.TraceCount("stats requested"), row.reset ? 1 : 0);
        EXPECT_EQ(s.m_nTotalCowardCount, row.reset ? 0 : 3);
        EXPECT_EQ(s.m_bSmart, !row.reset);
        EXPECT_EQ(g.Held("coward"), !row.reset);
        EXPECT_EQ(s.m_Achievements[Index(Achievement::coward)].m_bAchieved, !row.reset)
            << "the reloaded achievements say what the service holds";
    }
}

TEST(SteamLogLines, AchievementStoredUnlockedOrProgress) {
    Game g(Small());
    g.Launch();
    SteamBrambleon& s = g.Steam();
    g.Mark();
    // Calls the handler directly with the game's own id. A progress of 0 out of 0 means a finished
    // unlock, while 3 out of 10 is logged as progress only.
    s.OnAchievementStored({s.m_GameID, "clumsy", 0, 0});
    s.OnAchievementStored({s.m_GameID, "clumsy", 3, 10});
    EXPECT_EQ(g.Debugs("Achievement 'clumsy' unlocked!"), 1);
    EXPECT_EQ(g.Debugs("Achievement 'clumsy' progress callback, (3,10)"), 1);
}

TEST(SteamLogLines, AchievementMissingFromTheServiceWarnsAndKeepsItsTexts) {
    // The bundled manifest without its "smart" entry, as if it was never registered.
    nlohmann::json j =
        nlohmann::json::parse(std::ifstream(std::filesystem::path(BRAMBLEON_CONTENT_DIR) / "assets" / "platform.json"));
    auto& list = j["achievements"];
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return e["api"] == "smart"; }), list.end());
    testsupport::TempFolder content("platform-content");
    // The text is not empty, so WriteSmallContent() writes it instead of copying the bundled
    // manifest.
    platformtest::WriteSmallContent(content.Path(), j.dump());

    // Small() would put the shared content back in place of this folder, so the options are built
    // directly.
    Game g(GameOptions{.content = content.Path()});
    g.LaunchWithStats();
    SteamBrambleon& s = g.Steam();
    // The warning is one log line with a line break inside, and the whole text has to match. It is
    // expected once, from the one time the stats arrive.
    EXPECT_EQ(g.Warnings("SteamUserStats.GetAchievement failed for Achievement smart\nIs it registered in the Steam "
                         "Partner site?"),
              1);
    // With no entry on the service there is nothing to copy, so the built-in name stays.
    EXPECT_EQ(s.m_Achievements[Index(Achievement::smart)].m_strName, "smart pants");
    EXPECT_EQ(s.m_Achievements[Index(Achievement::sneaky)].m_strName, "Sneaky Thief");
}

}  // namespace
