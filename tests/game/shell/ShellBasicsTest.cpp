/*
 * Checks the small building blocks of the shell on a bare engine world: singleton lookup, the
 * pause event, scene loading, the two Lerp routines, the chance roll and the notch size. The
 * fixture supplies two scenes, A and B, that differ in name and build index and each hold one
 * Keeper. A load is followed by a Step before its result is read, and routines are started on a
 * Host component and advanced with Run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "game/shell/CustomEventManager.h"
#include "game/shell/GameEvents.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/Singleton.h"
#include "game/shell/Utils.h"

namespace {

// A class passes itself to Singleton so that Instance returns its own type. Describe is empty
// because there are no fields to declare.
class Keeper : public game::Singleton<Keeper> {
public:
    static void Describe(engine::TypeBuilder<Keeper>&) {}
};

// Runs a routine on a component of its own, as a caller does.
class Host : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Host>&) {}
};

// Types are registered before any scene loads, because the scene data refers to Keeper by its
// name.
class ShellBasics : public testing::Test {
protected:
    ShellBasics() {
        w.Types().Register<Keeper>("Keeper");
        w.Types().Register<Host>("Host");
        w.Types().Register<game::SceneLoader>("SceneLoader");
        engine::SceneDef a;
        a.name = "A";
        a.buildIndex = 0;
        a.file = "a.json";
        a.json = {{"name", "A"},
                  {"buildIndex", 0},
                  {"objects", {{{"name", "k"}, {"components", {{{"type", "Keeper"}}}}}}}};
        w.AddSceneDef(a);
        // Copied from A, so B brings a Keeper of its own. Name and index have to be changed in the
        // definition and again inside the JSON.
        engine::SceneDef b = a;
        b.name = "B";
        b.buildIndex = 1;
        b.file = "b.json";
        b.json["name"] = "B";
        b.json["buildIndex"] = 1;
        w.AddSceneDef(b);
    }
    // Counts warnings whose whole text matches; the same text at another level is ignored.
    int Warnings(const std::string& text) {
        int n = 0;
        for (auto& l : w.GetLog().Lines()) n += (l.level == engine::LogLevel::Warning && l.text == text) ? 1 : 0;
        return n;
    }
    engine::World w;
    const std::string missing = "An instance of Keeper is needed in the scene, but there is none.";
};

TEST_F(ShellBasics, SingletonSkipsInactiveOnesAndWarnsEachTime) {
    w.LoadScene("A");
    w.Step();
    // The object still exists but is not live, and that is enough for the lookup to return null.
    // Both calls warn, so the message is not limited to the first miss.
    w.FindObject("k")->SetLive(false);
    EXPECT_EQ(Keeper::Instance(w), nullptr);
    EXPECT_EQ(Keeper::Instance(w), nullptr);
    EXPECT_EQ(Warnings(missing), 2);
}

TEST_F(ShellBasics, SingletonFindsTheNewScenesOneAfterAChange) {
    w.LoadScene("A");
    w.Step();
    Keeper* first = Keeper::Instance(w);
    ASSERT_NE(first, nullptr);
    // A second one never replaces the first while it lives.
    w.CreateObject("k2").Attach<Keeper>();
    EXPECT_EQ(Keeper::Instance(w), first);

    w.LoadScene("B");
    w.Step();
    Keeper* second = Keeper::Instance(w);
    ASSERT_NE(second, nullptr);
    // The scene's name proves that the lookup let go of the first Keeper and did not pick up the
    // extra k2 from scene A.
    EXPECT_EQ(second->GetObject().GetScene()->Name(), "B");
    EXPECT_EQ(Warnings(missing), 0);
}

TEST_F(ShellBasics, PauseListenersAllGoWhenAScenesManagerIsDisabled) {
    w.LoadScene("A");
    w.Step();
    auto& manager = w.CreateObject("events").Attach<game::CustomEventManager>();
    int heard = 0;
    game::CustomEventManager::OnPause(w).Add([&heard] { ++heard; });
    // One listener has no owner and the other belongs to the manager, so the check after disabling
    // can tell whether just the manager's own one went. A surviving listener would raise the count
    // to 3.
    game::CustomEventManager::OnPause(w).AddOwned(&manager, [&heard] { ++heard; });
    game::CustomEventManager::OnPause(w).Raise();
    EXPECT_EQ(heard, 2);
    manager.SetEnabled(false);
    game::CustomEventManager::OnPause(w).Raise();
    EXPECT_EQ(heard, 2) << "the manager drops every listener, other objects' too";
    // The manager holds no event of its own: both ways lead to the same object, so listeners added
    // through either one share its fate.
    EXPECT_EQ(&game::CustomEventManager::OnPause(w), &game::GameEvents::Of(w).paused);
}

TEST_F(ShellBasics, SceneLoaderHandlersLoadByNameAndByBuildPosition) {
    w.LoadScene("A");
    w.Step();
    auto& loader = w.CreateObject("loader").Attach<game::SceneLoader>();
    EXPECT_EQ(game::SceneLoader::InstanceIfAny(w), &loader);
    // The same handler takes a build index or a name; 1 is B's index.
    loader.GetObject().CallHandler("LoadScene", engine::HandlerArg::Int(1));
    w.Step();
    EXPECT_EQ(game::SceneLoader::GetActiveScene(w), "B");
    EXPECT_EQ(game::SceneLoader::InstanceIfAny(w), nullptr) << "gone with its scene";
    auto& again = w.CreateObject("loader").Attach<game::SceneLoader>();
    again.GetObject().CallHandler("LoadScene", engine::HandlerArg::Text("A"));
    w.Step();
    EXPECT_EQ(game::SceneLoader::GetActiveScene(w), "A");
    // The static form works from the world alone; the loader created in B went with that scene.
    game::SceneLoader::SLoadScene(w, "A");
    w.Step();
    EXPECT_EQ(game::SceneLoader::GetActiveScene(w), "A");
}

TEST_F(ShellBasics, ScalarLerpCallsOncePerFrameAndMayOvershoot) {
    w.LoadScene("A");
    w.Step();
    auto& host = w.CreateObject("host").Attach<Host>();
    std::vector<float> seen;
    host.StartRoutine(game::Utils::Lerp(w, 1.f, [&seen](float t) { seen.push_back(t); }));
    ASSERT_EQ(seen.size(), 1u) << "the first call comes at once";
    EXPECT_GT(seen.front(), 0.f);
    w.Run(2);
    ASSERT_GE(seen.size(), 60u);
    // One second at sixty frames gives 60 calls, or 61 when the summed frame times end just below
    // 1 and one more frame is needed. The last value may then pass 1 by up to a frame, so a
    // callback must cope with that.
    ASSERT_LE(seen.size(), 61u);
    EXPECT_GE(seen.back(), 1.f);
    EXPECT_LT(seen.back(), 1.f + 1.f / 60 + 1e-5f);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);

    seen.clear();
    host.StartRoutine(game::Utils::Lerp(w, 0.f, [&seen](float t) { seen.push_back(t); }));
    w.Run(0.1);
    // A caller cannot count on a final call to set the end state when the duration is 0.
    EXPECT_TRUE(seen.empty()) << "no call for a duration of 0";
}

TEST_F(ShellBasics, VectorLerpEndsExactlyAtItsTargetThenCompletes) {
    w.LoadScene("A");
    w.Step();
    auto& host = w.CreateObject("host").Attach<Host>();
    struct Case {
        float duration;
        size_t minCalls;
    } cases[] = {{0.5f, 30}, {0.f, 0}, {-1.f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        std::vector<engine::Vec3> seen;
        int completed = 0;
        host.StartRoutine(game::Utils::Lerp(w, {0, 10, 0}, {4, 2, 1}, c.duration,
                                               [&seen](engine::Vec3 v) { seen.push_back(v); },
                                               [&completed, &seen] {
                                                   ++completed;
                                                   // This value lies off the path from (0, 10, 0) to
                                                   // (4, 2, 1), so it cannot be mistaken for a step.
                                                   seen.push_back({-1, -1, -1});  // marks when it came
                                               }));
        w.Run(1);
        EXPECT_EQ(completed, 1);
        // The extra one is the completion's marker.
        ASSERT_GE(seen.size(), c.minCalls + 1);
        EXPECT_EQ(seen.back(), (engine::Vec3{-1, -1, -1}));
        // The entry before the marker is the last step and must equal the target exactly, unlike
        // the scalar form. For a duration of 0 or below no step is made and completion alone runs,
        // so the target is never passed to the callback.
        if (c.minCalls > 0) EXPECT_EQ(seen[seen.size() - 2], (engine::Vec3{4, 2, 1}));
        else EXPECT_EQ(seen.size(), 1u);
    }
}

// Percentages beyond the ends act like the ends: 150 always succeeds and -1 never does.
TEST_F(ShellBasics, ChanceRollKeepsToItsEnds) {
    struct Case {
        float percent;
        int wantTrue;  // of 2000 draws: -1 means "some but not all"
    } cases[] = {{100, 2000}, {150, 2000}, {0, 0}, {-1, 0}, {50, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Seeded anew for each row, so the draws repeat from run to run and do not depend on the
        // rows before. For 50 percent about 1000 hits are expected, well inside the accepted band.
        w.Rng().Seed(7);
        int hits = 0;
        for (int i = 0; i < 2000; ++i) hits += game::Utils::CanDoWithChance(w, c.percent) ? 1 : 0;
        if (c.wantTrue >= 0)
            EXPECT_EQ(hits, c.wantTrue);
        else
            EXPECT_TRUE(hits > 800 && hits < 1200) << hits;
    }
}

// The notch is the screen height less the safe height, 1080 - 1010 = 70, and counts on iPhones
// alone. The same gap on Android or desktop gives 0.
TEST_F(ShellBasics, NotchOnlyOnIPhonesWithAShorterSafeArea) {
    struct Case {
        engine::Platform platform;
        float safeHeight;
        float size;
    } cases[] = {{engine::Platform::IPhone, 1010, 70},
                 {engine::Platform::IPhone, 1080, 0},
                 {engine::Platform::Android, 1010, 0},
                 {engine::Platform::Desktop, 1010, 0}};
    for (const Case& c : cases) {
        w.GetPlatform().platform = c.platform;
        w.GetScreen().height = 1080;
        w.GetScreen().safeArea = {0, 0, 1920, c.safeHeight};
        EXPECT_EQ(game::Utils::HasNotch(w), c.size > 0);
        EXPECT_EQ(game::Utils::GetNotchSize(w), c.size);
    }
}

}  // namespace
