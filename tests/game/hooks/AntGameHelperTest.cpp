/*
 * Calls the hook object's handlers by name and checks what each one changes in the systems behind
 * it. The first group runs against a started game whose targets exist, the second against a bare
 * world where they do not, and the third walks the review prompt through its places, platforms and
 * answers. Calls travel through the scene's framework, or straight through the world where there
 * is no framework. Effects are read back from component values, preferences, the log, the trace
 * and the platform services. Tests that judge complaints take the log's length just before the
 * call, so that start-up lines do not count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../platform/PlatformFixture.h"
#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/goals/GoalsPanel.h"
#include "game/hooks/AntGameHelper.h"
#include "game/media/MusicManager.h"

namespace game {
// Declared here by hand, without a header, so the signature must stay in step with the definition
// or the test stops linking.
void RegisterHooks(engine::World& world);
}

namespace {

using engine::HandlerArg;
using engine::LogLevel;
using engine::Platform;
using game::AntGameHelper;
using platformtest::Game;
using platformtest::GameOptions;

// The test is for presence, not value: ArgOf(0) gives Int(0), so place 0 still arrives as an
// argument, while an empty optional gives an argument without a value.
HandlerArg ArgOf(std::optional<int> arg) { return arg ? HandlerArg::Int(*arg) : HandlerArg{}; }

// Hooks whose targets come with any first scene (the platform adapters, the
// framework's cursor, the native services) need no more content than that.
GameOptions Small(GameOptions o = {}) {
    // Replaces whatever content the caller set; the other options, such as platform and
    // servicesFile, pass through untouched.
    o.content = platformtest::SmallContent();
    return o;
}

// The way a scripted sequence reaches a hook: by name, on the scene's hook object.
bool CallHook(engine::World& w, const std::string& hook, std::optional<int> arg = {}) {
    // The framework is looked up afresh on every call, so no test holds on to a framework between
    // calls.
    w.MakeCurrent();
    return adventure::Framework::Of(w).CallHook(hook, ArgOf(arg));
}

// Warnings and errors from log line `from` on.
std::vector<std::string> Complaints(engine::World& w, size_t from) {
    // `from` is a line count taken earlier. If nothing was logged since, it equals the size and
    // the result is empty. Texts keep their log order, so a test can compare the result with an
    // exact list.
    std::vector<std::string> out;
    const auto& lines = w.GetLog().Lines();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].level == LogLevel::Warning || lines[i].level == LogLevel::Error) out.push_back(lines[i].text);
    return out;
}

// An empty arg means the hook is called without a value; the two goal hooks carry a goal index
// instead.
struct HookCall {
    const char* name;
    std::optional<int> arg;
};

// Every hook but the review prompt, as the content calls them.
const HookCall kForwardingHooks[] = {
    {"FadeOutMusic", {}},     {"FadeInMusic", {}},       {"SetEmptyCutsceneCursor", {}}, {"SetNonEmptyCutsceneCursor", {}},
    {"_UnlockRolyPoly", {}},  {"_UnlockDistractor", {}}, {"_UnlockSneaky", {}},          {"_UnlockExploiter", {}},
    {"_UnlockDJ", {}},        {"_UnlockSycophant", {}},  {"_AddCoward", {}},             {"_AddStinky", {}},
    {"_AddBully", {}},        {"_AddDelegator", {}},     {"StartGoal", 4},               {"CompleteGoal", 4},
};

// ---------------------------------------------------------------- targets there

std::map<std::string, int> Achievements(const game::SteamBrambleon& s) {
    // Flags are turned into 0 or 1, so a single map comparison covers counters and flags alike.
    // Clumsy, Smart and TimeInGame have no hook in the table below; they are here so that a hook
    // moving one of them by mistake is noticed.
    return {{"Coward", s.m_nTotalCowardCount}, {"Stinky", s.m_nTotalStinkyCount},
            {"Bully", s.m_nTotalBullyCount},   {"Delegator", s.m_nTotalDelegatorCount},
            {"Clumsy", s.m_nTotalClumsyCount}, {"RolyPoly", s.m_bRolypoly},
            {"Distractor", s.m_bDistractor},   {"Sneaky", s.m_bSneaky},
            {"Exploiter", s.m_bExploiter},     {"DJ", s.m_bDJ},
            {"Sycophant", s.m_bSycophant},     {"Smart", s.m_bSmart},
            {"TimeInGame", s.m_fTimeInGame}};
}

// Each row takes a snapshot of all values, changes the one entry its hook may move, and compares
// the whole map after two calls.
TEST(AntGameHelperHooks, EachAchievementHookMovesOnlyItsOwnValue) {
    // Called twice: a counter counts one per call, a flag only goes up.
    const struct {
        const char* hook;
        const char* value;
        int afterTwoCalls;
    } rows[] = {
        {"_AddCoward", "Coward", 2},        {"_AddStinky", "Stinky", 2},       {"_AddBully", "Bully", 2},
        {"_AddDelegator", "Delegator", 2},  {"_UnlockRolyPoly", "RolyPoly", 1}, {"_UnlockDistractor", "Distractor", 1},
        {"_UnlockSneaky", "Sneaky", 1},     {"_UnlockExploiter", "Exploiter", 1}, {"_UnlockDJ", "DJ", 1},
        {"_UnlockSycophant", "Sycophant", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hook);
        // A new game for each row keeps one hook's counts out of the next row's snapshot.
        Game g(Small());
        g.LaunchWithStats();
        std::map<std::string, int> expected = Achievements(g.Steam());
        // The expected number is absolute, not added to the snapshot, so the row relies on a value
        // of 0 after launch: two _AddCoward calls must give exactly 2.
        expected[row.value] = row.afterTwoCalls;
        const size_t logFrom = g.world->GetLog().Lines().size();
        ASSERT_TRUE(CallHook(*g.world, row.hook));
        ASSERT_TRUE(CallHook(*g.world, row.hook));
        // Comparing the full map also fails when a hook moves a neighbour's value besides its own.
        EXPECT_EQ(Achievements(g.Steam()), expected);
        EXPECT_TRUE(Complaints(*g.world, logFrom).empty());
    }
}

// Needs the full content and a started location, because the small content is not asked for music
// here.
TEST(AntGameHelperHooks, MusicHooksFadeTheManagersMusicOutAndBackIn) {
    Game g;
    ASSERT_TRUE(game::StartGameIn(*g.world, "4_LOCATION"));
    g.Frames(2);
    game::MusicManager* music = game::MusicManager::Instance(*g.world);
    ASSERT_NE(music, nullptr);
    // Without this check the silence asserted later would also pass in a game that never played
    // anything.
    ASSERT_TRUE(music->IsPlaying());

    ASSERT_TRUE(CallHook(*g.world, "FadeOutMusic"));
    g.Frames(1);
    EXPECT_TRUE(music->IsPlaying()) << "a fade, not a cut";
    // One frame of the fade has already run, so a further full fade length takes the clock past
    // its end.
    g.Seconds(game::MusicManager::FadeOutAllDuration);
    EXPECT_FALSE(music->IsPlaying());
    // The playlist went with the fade: nothing starts the music again by itself.
    g.Seconds(20);
    // Twenty seconds of silence tell a dropped playlist from a gap between two tracks.
    EXPECT_FALSE(music->IsPlaying());

    ASSERT_TRUE(CallHook(*g.world, "FadeInMusic"));
    g.Frames(1);
    EXPECT_TRUE(music->IsPlaying());
}

TEST(AntGameHelperHooks, CutsceneCursorHooksHideTheWaitCursorAndGiveItTheWalkCursorsSize) {
    Game g(Small());
    g.Launch();
    adventure::Cursor& cursor = adventure::Framework::Of(*g.world).GetCursor();
    // The two sizes differ so that a result names its source: a wait size of 48 can only come from
    // the walk cursor, not from a restored 32.
    cursor.SetWalkCursorSize(48);
    cursor.SetWaitCursorSize(32);

    ASSERT_TRUE(CallHook(*g.world, "SetEmptyCutsceneCursor"));
    EXPECT_EQ(cursor.WaitCursorSize(), 0);
    // Emptying the wait cursor must leave the walk size alone, since the next hook copies from it.
    EXPECT_EQ(cursor.WalkCursorSize(), 48);

    ASSERT_TRUE(CallHook(*g.world, "SetNonEmptyCutsceneCursor"));
    EXPECT_EQ(cursor.WaitCursorSize(), 48);
    // The walk cursor's size at the time of the call, not one remembered earlier.
    cursor.SetWalkCursorSize(20);
    ASSERT_TRUE(CallHook(*g.world, "SetNonEmptyCutsceneCursor"));
    EXPECT_EQ(cursor.WaitCursorSize(), 20);
}

// Works through one game in order: start a goal, complete the current one, then destroy the panel
// and repeat both calls. The later steps depend on the index the earlier ones left behind.
TEST(AntGameHelperHooks, GoalHooksReachTheGoalsPanelAndFallSilentWhenItIsGone) {
    Game g;
    ASSERT_TRUE(game::StartGameIn(*g.world, "4_LOCATION"));
    g.Frames(2);
    engine::World& w = *g.world;
    game::GoalsPanel* panel = w.FindFirst<game::GoalsPanel>();
    ASSERT_NE(panel, nullptr) << "the main menu's goals panel is kept for every location";
    engine::PreferenceStore& prefs = w.Prefs();
    // The index is read, not assumed, and all later goals are given relative to it, so the test
    // does not depend on where a new game begins.
    const int current = prefs.GetInt("CurrentGoalIndex", 0);

    // A start makes a goal the active one without moving the current goal.
    prefs.DeleteKey("HasActiveGoal");
    ASSERT_TRUE(CallHook(w, "StartGoal", current + 1));
    // The key was deleted just before the call, and -1 stands for a missing key, so a 1 here must
    // have been written since.
    EXPECT_EQ(prefs.GetInt("HasActiveGoal", -1), 1);
    // Ten seconds give a delayed change of goal time to show up before the index is found unmoved.
    g.Seconds(10);
    EXPECT_EQ(prefs.GetInt("CurrentGoalIndex", 0), current);

    // Completing the current goal moves on to the next one.
    ASSERT_TRUE(CallHook(w, "CompleteGoal", current));
    // The index is read only after 15 seconds, so that a completion that takes its time has
    // settled.
    g.Seconds(15);
    EXPECT_EQ(prefs.GetInt("CurrentGoalIndex", 0), current + 1);

    // The panel the hooks found is gone: they neither reach it nor warn.
    w.Destroy(panel->GetObject().Root());
    // The destruction gets a frame to take effect before the search below. From here on `panel`
    // must not be used.
    g.Frames(1);
    ASSERT_EQ(w.FindFirst<game::GoalsPanel>(), nullptr);
    // Cleared again so that a hook still reaching a panel would give itself away by putting the
    // key back.
    prefs.DeleteKey("HasActiveGoal");
    const size_t logFrom = w.GetLog().Lines().size();
    ASSERT_TRUE(CallHook(w, "StartGoal", current + 2));
    // The current goal is now current + 1, so this is a completion that would count if a panel
    // were listening; the index staying put shows that none was.
    ASSERT_TRUE(CallHook(w, "CompleteGoal", current + 1));
    g.Seconds(5);
    EXPECT_EQ(Complaints(w, logFrom), std::vector<std::string>{});
    EXPECT_FALSE(prefs.HasKey("HasActiveGoal"));
    EXPECT_EQ(prefs.GetInt("CurrentGoalIndex", 0), current + 1);
}

// ---------------------------------------------------------------- targets absent

// A world with only the hook object: no framework, no music manager, no
// achievements component, no goals panel, no services.
class BareWorld : public testing::Test {
protected:
    BareWorld() {
        // The hooks are registered before the scene loads and the first step runs.
        game::RegisterHooks(w);
        engine::SceneDef scene;
        scene.name = "Empty";
        scene.buildIndex = 0;
        scene.file = "empty.json";
        // The object list is empty, so the hook object the tests look up does not come from the
        // scene's data.
        scene.json = {{"name", "Empty"}, {"buildIndex", 0}, {"objects", engine::Json::array()}};
        w.AddSceneDef(scene);
        w.LoadScene("Empty");
        w.Step();
        // The tests here talk to the world directly and not through CallHook above, so it has to
        // be made current once by hand.
        w.MakeCurrent();
    }
    engine::World w;
};

// Runs the whole hook table in one world; log and trace are measured again for every hook, so a
// failure is pinned to the hook in the scoped trace.
TEST_F(BareWorld, EveryHookWithoutItsTargetDoesNothingSilently) {
    ASSERT_NE(w.FindObject(AntGameHelper::DefaultObjectName), nullptr);
    for (const HookCall& hook : kForwardingHooks) {
        SCOPED_TRACE(hook.name);
        const size_t logFrom = w.GetLog().Lines().size();
        // The trace is counted too, because an effect may leave a trace line without any warning
        // or error.
        const size_t traceFrom = w.GetTrace().Lines().size();
        // Goes by object name, as there is no framework to ask. True only says that the handler
        // was called, not that it had anything to act on.
        EXPECT_TRUE(w.CallHandler(AntGameHelper::DefaultObjectName, hook.name, ArgOf(hook.arg)));
        // A step lets work the hook put off until the next frame show itself before the counts are
        // compared.
        w.Step();
        EXPECT_EQ(Complaints(w, logFrom), std::vector<std::string>{});
        EXPECT_EQ(w.GetTrace().Lines().size(), traceFrom) << "something happened";
    }
}

TEST_F(BareWorld, ShouldShowRateUsIsTrueOnlyForAStoredOneAndWhenAbsent) {
    engine::PreferenceStore& p = w.Prefs();
    // The rows share one store and run in order, each replacing what the last one left. Type
    // counts as well as value: a float 1 and a text "1" both read as false, while a missing key
    // reads as true.
    const struct {
        const char* what;
        std::function<void()> store;
        bool shows;
    } rows[] = {
        {"absent", [&] { p.DeleteKey("ShouldShowRateUs"); }, true},
        {"1", [&] { p.SetInt("ShouldShowRateUs", 1); }, true},
        {"0", [&] { p.SetInt("ShouldShowRateUs", 0); }, false},
        {"2", [&] { p.SetInt("ShouldShowRateUs", 2); }, false},
        {"-1", [&] { p.SetInt("ShouldShowRateUs", -1); }, false},
        {"float 1", [&] { p.SetFloat("ShouldShowRateUs", 1.f); }, false},
        {"text 1", [&] { p.SetString("ShouldShowRateUs", "1"); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.store();
        EXPECT_EQ(AntGameHelper::ShouldShowRateUs(w), row.shows);
    }
    for (bool value : {false, true}) {
        AntGameHelper::SetShouldShowRateUs(w, value);
        // The fallback of -1 differs from both stored values, so a false that was never written
        // cannot pass for a 0.
        EXPECT_EQ(p.GetInt("ShouldShowRateUs", -1), value ? 1 : 0);
    }
}

// ---------------------------------------------------------------- review prompt

enum class Outcome { Nothing, Dialog, ReviewRequest };

// Crosses eight gates with five platform rows, 40 games in all. Place 0 with a cloud import stops
// at the gate and does nothing on any platform; place 0 without one, on Android with the flag
// unset, opens the dialog.
TEST(AntGameHelperReview, ActivationPlaceCloudImportAndPlatformDecideWhatAsks) {
    // Place 0 is for players without a cloud import, place 1 for those with
    // one, any other place for everyone.
    const struct {
        int place;
        bool fromCloud;
        bool passes;
    } gates[] = {
        {0, false, true}, {0, true, false}, {1, false, false}, {1, true, true},
        {2, false, true}, {2, true, true},  {-1, true, true},  {7, false, true},
    };
    // What a call that passes its gate does.
    const struct {
        Platform platform;
        bool shouldShowRateUs;
        Outcome outcome;
    } platforms[] = {
        {Platform::Android, true, Outcome::Dialog},
        {Platform::Android, false, Outcome::Nothing},
        // iOS's own prompt decides for itself; Android's flag has no say.
        {Platform::IPhone, false, Outcome::ReviewRequest},
        {Platform::IPhone, true, Outcome::ReviewRequest},
        {Platform::Desktop, true, Outcome::Nothing},
    };
    for (const auto& gate : gates)
        for (const auto& platform : platforms) {
            SCOPED_TRACE(testing::Message() << "place " << gate.place << (gate.fromCloud ? ", cloud" : ", local")
                                            << ", platform " << static_cast<int>(platform.platform)
                                            << ", ShouldShowRateUs " << platform.shouldShowRateUs);
            Game g(Small({.platform = platform.platform}));
            g.Launch();
            engine::PreferenceStore& prefs = g.world->Prefs();
            // Only the departures from the defaults are stored: a missing IsLoadedFromCloud stands
            // for no import and a missing ShouldShowRateUs for true.
            if (gate.fromCloud) prefs.SetInt("IsLoadedFromCloud", 1);
            if (!platform.shouldShowRateUs) prefs.SetInt("ShouldShowRateUs", 0);
            // The gate outranks the platform: a place that fails it gives Nothing whatever the
            // platform row says.
            const Outcome expected = gate.passes ? platform.outcome : Outcome::Nothing;

            const size_t logFrom = g.world->GetLog().Lines().size();
            g.Mark();
            ASSERT_TRUE(CallHook(*g.world, "ShowReviewDialog", gate.place));
            g.Frames(1);

            const auto& log = g.world->GetLog().Lines();
            // Guards the index below, which would otherwise read past the end if nothing was
            // logged.
            ASSERT_GT(log.size(), logFrom);
            // The attempt is logged as an error, and as the first line, even when the gate then
            // stops it.
            EXPECT_EQ(log[logFrom].level, LogLevel::Error);
            EXPECT_EQ(log[logFrom].text, "Try to ask for review!: " + std::to_string(gate.place));
            // The one complaint is the attempt line itself, so neither a dialog nor a review
            // request may add a warning.
            EXPECT_EQ(Complaints(*g.world, logFrom).size(), 1u);
            EXPECT_EQ(g.Svc().dialogs.IsOpen(), expected == Outcome::Dialog);
            EXPECT_EQ(g.Svc().review.Requests(), expected == Outcome::ReviewRequest ? 1 : 0);
            EXPECT_EQ(g.TraceCount("review requested"), expected == Outcome::ReviewRequest ? 1 : 0);
            // Read with a fallback of 1, so a key that is still absent matches the rows where the
            // flag is true.
            EXPECT_EQ(prefs.GetInt("ShouldShowRateUs", 1), platform.shouldShowRateUs ? 1 : 0) << "only an answer writes it";
        }
}

TEST(AntGameHelperReview, TheAndroidDialogAsksToRateTheGameWithThreeButtons) {
    Game g(Small({.platform = Platform::Android}));
    g.Launch();
    // Place 2 lets everyone through, so no cloud preference has to be set first.
    ASSERT_TRUE(CallHook(*g.world, "ShowReviewDialog", 2));
    std::optional<services::DialogContent> d = g.Svc().dialogs.OpenDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, "Rate Brambleon");
    EXPECT_EQ(d->message, "Please tell us how much you loved Brambleon");
    using A = services::DialogAnswer;
    // Comparing vectors checks the order of the buttons as well as their answers and labels.
    EXPECT_EQ(d->buttons, (std::vector<std::pair<A, std::string>>{
                              {A::Positive, "OK"}, {A::Negative, "No, thank you"}, {A::Neutral, "Later"}}));
}

// Answers the dialog in each of the three ways, checks log, flag and opened links, then calls the
// hook again to see whether the prompt comes back.
TEST(AntGameHelperReview, OnlyOkEndsThePromptAndOpensTheStorePage) {
    const std::string link = "market://details?id=example.brambleon";
    const struct {
        services::DialogAnswer answer;
        const char* log;
        std::optional<int> flagAfter;  // none: still absent
        bool asksAgain;
    } rows[] = {
        {services::DialogAnswer::Positive, "Review: Positive", 0, false},
        {services::DialogAnswer::Negative, "Review: Negative", std::nullopt, true},
        {services::DialogAnswer::Neutral, "Review: Neutral", std::nullopt, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.log);
        // The link is pasted into the JSON text as it is, so it must not contain a quote or a
        // backslash.
        Game g(Small({.platform = Platform::Android, .servicesFile = R"({"storePageLink": ")" + link + R"("})"}));
        g.Launch();
        ASSERT_TRUE(CallHook(*g.world, "ShowReviewDialog", 2));
        // Marked once the dialog is open, so the attempt's own error line stays out of the list
        // compared below.
        g.Mark();
        ASSERT_TRUE(g.Svc().dialogs.Answer(row.answer));
        g.Frames(1);
        EXPECT_EQ(g.Errors(row.log), 1);
        EXPECT_EQ(Complaints(*g.world, g.logMark), std::vector<std::string>{row.log});
        engine::PreferenceStore& prefs = g.world->Prefs();
        if (row.flagAfter) {
            EXPECT_EQ(prefs.GetInt("ShouldShowRateUs", -1), *row.flagAfter);
        } else {
            // Looks for the key itself, because an absent flag and a stored 1 both mean that the
            // prompt may be shown.
            EXPECT_FALSE(prefs.HasKey("ShouldShowRateUs"));
        }
        // One column serves two checks: the store page opens in exactly the case where the prompt
        // does not return.
        EXPECT_EQ(g.Svc().links.Opened(),
                  row.asksAgain ? std::vector<std::string>{} : std::vector<std::string>{link});

        // The next activation: its first log line always, the dialog only
        // while the prompt is not done with.
        g.Mark();
        ASSERT_TRUE(CallHook(*g.world, "ShowReviewDialog", 2));
        g.Frames(1);
        EXPECT_EQ(g.Errors("Try to ask for review!: 2"), 1);
        // After OK the flag is 0, so the dialog stays shut although place 2 passes its gate.
        EXPECT_EQ(g.Svc().dialogs.IsOpen(), row.asksAgain);
    }
}

}  // namespace
