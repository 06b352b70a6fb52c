/*
 * Runs coroutines owned by components on a fixed frame rate and checks in which frame, and in
 * which order, their parts run. The routine bodies in Host write notes of the form "text@frame"
 * into a journal shared through the world. Fixture sets up a world whose Host has already started
 * and whose journal is empty, so a test begins at frame 1. A test then starts routines, steps
 * frames and compares the journal with the expected one; Take also empties it, so the next
 * comparison sees only what came later.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

struct Host : Component {
    // CallRepeating, CallLater and CancelCalls find the method by this name, so the string here
    // must match the one the tests pass.
    static void Describe(TypeBuilder<Host>& d) { d.Handler("Tick", &Host::Tick); }
    Journal& J() { return GetWorld().Shared<Journal>(); }
    void Note(const std::string& s) { J().push_back(s + "@" + std::to_string(GetWorld().Frame())); }
    void Tick() { Note("tick"); }
    void OnLateFrame() override { Note("late"); }

    Routine WaitGame(double s) {
        Note("begin");
        co_await Seconds(s);
        Note("end");
    }
    Routine WaitReal(double s) {
        co_await RealSeconds(s);
        Note("real");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            Note("next");
        }
    }
    Routine AtEnd() {
        co_await EndOfFrame();
        Note("eof");
    }
    // The tag is taken by value because the body outlives the call that made it: the coroutine
    // keeps its own copy across the waits, where a reference to the caller's temporary string
    // would dangle.
    Routine EveryEnd(std::string tag, int n) {
        for (int i = 0; i < n; ++i) {
            co_await EndOfFrame();
            Note(tag);
        }
    }
    Routine EndThenNextThenEnd() {
        co_await EndOfFrame();
        Note("m1");
        co_await NextFrame();
        Note("m2");
        co_await EndOfFrame();  // asked inside a frame: this frame's end
        Note("m3");
    }
    Routine Inner(int id) {
        Note("inner" + std::to_string(id) + " in");
        co_await NextFrame();
        Note("inner" + std::to_string(id) + " out");
    }
    // Awaits two routines that wait and, between them, one that finishes without waiting. The
    // parent has to go on in the same frame in which the awaited routine ends.
    Routine Outer() {
        Note("outer in");
        co_await Inner(1);
        co_await Instant();
        Note("outer mid");
        co_await Inner(2);
        Note("outer out");
    }
    // The co_return makes this a coroutine although it never waits, so awaiting it meets a routine
    // that is over at once.
    Routine Instant() {
        Note("instant");
        co_return;
    }
    Routine Forever(std::string tag) {
        for (;;) {
            co_await NextFrame();
            Note(tag);
        }
    }
    // Waits once before it throws, so the exception comes out of a resumed routine inside a frame
    // and not out of StartRoutine.
    Routine Fails() {
        co_await NextFrame();
        throw std::runtime_error("bad step");
    }
};

struct Fixture {
    World w;
    Object* o;
    Host* h;
    explicit Fixture(double fps = 60) : w(Settings(fps)) {
        w.Types().Register<Host>("Host");
        o = &w.CreateObject("host");
        h = &o->Attach<Host>();
        w.Step();  // frame 1: started
        Take();
    }
    static WorldSettings Settings(double fps) {
        WorldSettings s;
        s.fps = fps;
        return s;
    }
    // Swapping leaves the shared journal empty. The "late" notes are dropped because an enabled
    // Host writes one in each frame, which would bury the routine's own; a test that needs them
    // reads the shared journal directly.
    Journal Take() {
        Journal j;
        j.swap(w.Shared<Journal>());
        std::erase_if(j, [](const std::string& s) { return s.starts_with("late"); });
        return j;
    }
};

}  // namespace

// framesLater counts from the frame in which the routine was started to the one in which it
// resumes. At 144 fps a wait of 0.1 s is 14.4 frames, so it resumes 15 frames later; at 30 fps
// 0.034 s is 1.02 frames, so 2. Waits of zero or less still take one frame.
struct WaitCase {
    double fps;
    double seconds;
    int framesLater;
};

class RoutineWaitTable : public testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaitTable, GameTimeWaitResumesOnTheFirstFrameAtLeastThatLate) {
    auto c = GetParam();
    Fixture f(c.fps);
    f.h->StartRoutine(f.h->WaitGame(c.seconds));
    uint64_t startFrame = f.w.Frame();
    // Five frames more than needed, so a wait that ends a little late shows up as a wrong frame
    // number and not as a missing note.
    for (int i = 0; i < c.framesLater + 5; ++i) f.w.Step();
    Journal j = f.Take();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0], "begin@" + std::to_string(startFrame));
    EXPECT_EQ(j[1], "end@" + std::to_string(startFrame + c.framesLater));
}

INSTANTIATE_TEST_SUITE_P(Fps, RoutineWaitTable,
                         testing::Values(WaitCase{30, 0.5, 15}, WaitCase{60, 0.5, 30}, WaitCase{144, 0.5, 72},
                                         WaitCase{30, 0.1, 3}, WaitCase{60, 0.1, 6}, WaitCase{144, 0.1, 15},
                                         WaitCase{30, 1.0, 30}, WaitCase{60, 1.0, 60}, WaitCase{144, 1.0, 144},
                                         WaitCase{144, 2.5, 360}, WaitCase{60, 1.0 / 60, 1}, WaitCase{60, 0, 1},
                                         WaitCase{60, -1, 1}, WaitCase{30, 0.034, 2}));

// No frame is stepped here, so the note can only have been written inside StartRoutine.
TEST(Routine, BodyRunsInsideStartUpToFirstWait) {
    Fixture f;
    f.h->StartRoutine(f.h->WaitGame(1));
    EXPECT_EQ(f.Take(), (Journal{"begin@1"}));
}

TEST(Routine, RealTimeWaitIgnoresTimeScaleGameTimeStops) {
    Fixture f;
    f.w.SetTimeScale(0);
    f.h->StartRoutine(f.h->WaitGame(0.1));
    f.h->StartRoutine(f.h->WaitReal(0.1));
    for (int i = 0; i < 20; ++i) f.w.Step();
    // At 60 fps 0.1 s of real time is 6 frames, so the wait started in frame 1 ends in frame 7.
    // The game-time wait has no "end" note even after 20 frames, as its clock stands still.
    EXPECT_EQ(f.Take(), (Journal{"begin@1", "real@7"}));
}

TEST(Routine, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
    Fixture f;
    f.h->StartRoutine(f.h->Outer());
    for (int i = 0; i < 4; ++i) f.w.Step();
    EXPECT_EQ(f.Take(), (Journal{"outer in@1", "inner1 in@1", "inner1 out@2", "instant@2", "outer mid@2",
                                 "inner2 in@2", "inner2 out@3", "outer out@3"}));
}

TEST(Routine, EndOfFrameComesAfterLateFrame) {
    Fixture f;
    f.h->StartRoutine(f.h->AtEnd());
    f.w.Step();
    Journal j = f.w.Shared<Journal>();
    // Asked between frames: resumes at the end of the next one, after its late step.
    EXPECT_EQ(j, (Journal{"late@2", "eof@2"}));
}

// Frames where nobody waits for the end leave the routines unread: a wait
// asked between frames, inside a frame, at a frame's end or after quiet
// frames must each still come, and a stopped one never.
TEST(Routine, EndOfFrameWaitsComeWhenAskedAfterAnyRunOfFrames) {
    Fixture f;
    f.h->StartRoutine(f.h->EveryEnd("e", 3));  // each next one asked at an end: the next frame's
    f.h->StartRoutine(f.h->EndThenNextThenEnd());
    RoutineHandle stopped = f.h->StartRoutine(f.h->EveryEnd("stopped", 2));
    f.w.Step();
    // The routine has written its first note and is already waiting for the next frame's end; the
    // stop must cancel that pending wait.
    f.h->StopRoutine(stopped);
    for (int i = 0; i < 5; ++i) f.w.Step();  // frames 3 to 7, the last ones with no waits at all
    f.h->StartRoutine(f.h->AtEnd());
    f.w.Step();
    Journal j = f.Take();
    std::erase_if(j, [](const std::string& s) { return s.rfind("late@", 0) == 0; });
    // In frame 3 m2 comes first because it resumes within the frame. At the end e goes before m3,
    // as its wait was asked at the end of frame 2 and the other only during frame 3.
    EXPECT_EQ(j, (Journal{"e@2", "m1@2", "stopped@2", "m2@3", "e@3", "m3@3", "e@4", "eof@8"}));
    EXPECT_EQ(f.w.Routines().LiveCount(), 0u);
}

TEST(Routine, StopOneStopAllAndStoppedCodeNeverResumes) {
    Fixture f;
    RoutineHandle a = f.h->StartRoutine(f.h->Forever("a"));
    f.h->StartRoutine(f.h->Forever("b"));
    RoutineHandle nested = f.h->StartRoutine(f.h->Outer());
    f.w.Step();
    f.h->StopRoutine(a);
    f.h->StopRoutine(nested);  // stops its inner routine too
    EXPECT_FALSE(f.h->IsRoutineRunning(a));
    f.w.Step();
    f.h->StopAllRoutines();
    f.w.Step();
    f.w.Step();
    EXPECT_EQ(f.Take(), (Journal{"outer in@1", "inner1 in@1", "a@2", "b@2", "inner1 out@2", "instant@2",
                                 "outer mid@2", "inner2 in@2", "b@3"}));
    EXPECT_EQ(f.w.Routines().LiveCount(), 0u);
}

// Disabling the component leaves its routine running, but switching the object off ends it for
// good: switching it on again brings nothing back. Destroying the component ends its routines as
// well.
TEST(Routine, EndsWithDestructionOrDeactivationNotWithDisabling) {
    Fixture f;
    f.h->StartRoutine(f.h->Forever("x"));
    f.h->SetEnabled(false);
    f.w.Step();
    EXPECT_EQ(f.Take(), (Journal{"x@2"}));
    f.h->SetEnabled(true);
    f.o->SetLive(false);
    f.w.Step();
    f.o->SetLive(true);
    f.w.Step();
    EXPECT_TRUE(f.Take().empty());
    f.h->StartRoutine(f.h->Forever("y"));
    f.w.Destroy(*f.h);
    f.w.Step();
    EXPECT_TRUE(f.Take().empty());
    EXPECT_EQ(f.w.Routines().LiveCount(), 0u);
}

TEST(Routine, ARoutineOfAnotherComponentEndsWithThatComponent) {
    // The host awaits (or starts) a routine whose body is the other's.
    struct Waiter : Component {
        static void Describe(TypeBuilder<Waiter>&) {}
        Routine AwaitOther(Host* other) {
            co_await other->Forever("other");
            GetWorld().Shared<Journal>().push_back("waiter went on");
        }
    };
    // Once the other's body is awaited by a routine of Waiter, once the host starts it directly.
    // In both cases the body uses a Host that is then destroyed, so it must end with that Host and
    // not with the component that started it.
    for (bool nested : {true, false}) {
        SCOPED_TRACE(nested);
        Fixture f;
        f.w.Types().Register<Waiter>("Waiter");
        Object& otherObject = f.w.CreateObject("other");
        Host* other = &otherObject.Attach<Host>();
        auto& waiter = f.o->Attach<Waiter>();
        if (nested)
            waiter.StartRoutine(waiter.AwaitOther(other));
        else
            f.h->StartRoutine(other->Forever("other"));
        f.w.Step();
        EXPECT_EQ(f.Take(), (Journal{"other@2"}));
        f.w.Destroy(otherObject);
        f.w.Step();
        f.w.Step();
        EXPECT_TRUE(f.Take().empty()) << "neither the body nor what waited on it went on";
        EXPECT_EQ(f.w.Routines().LiveCount(), 0u);
    }
}

TEST(Routine, StartingOnAnInactiveObjectDoesNothing) {
    Fixture f;
    f.o->SetLive(false);
    // WaitGame writes "begin" before its first wait, so the empty journal shows that the body was
    // not entered at all.
    RoutineHandle h = f.h->StartRoutine(f.h->WaitGame(0));
    EXPECT_FALSE(h);
    EXPECT_TRUE(f.Take().empty());
}

TEST(Routine, AFailingRoutineIsLoggedAndEnds) {
    Fixture f;
    f.h->StartRoutine(f.h->Fails());
    f.w.Step();
    EXPECT_EQ(f.w.GetLog().Lines().back().text, "routine of host failed: bad step");
    EXPECT_EQ(f.w.Routines().LiveCount(), 0u);
}

TEST(Routine, RepeatingInvocationByNameAndCancel) {
    Fixture f;
    f.h->CallRepeating("Tick", 1, 1);
    EXPECT_TRUE(f.h->IsCallPending("Tick"));
    f.w.Run(3.0);  // frames 2..181
    // At 60 fps the first delay of 1 s ends 60 frames after frame 1, then the period adds 60 each
    // time.
    EXPECT_EQ(f.Take(), (Journal{"tick@61", "tick@121", "tick@181"}));
    f.h->CancelCalls("Tick");
    EXPECT_FALSE(f.h->IsCallPending("Tick"));
    f.w.Run(2.0);
    EXPECT_TRUE(f.Take().empty());
    // The 2 s run above ended at frame 301, so half a second more gives frame 331. The run that
    // follows goes on to 421 and still holds one tick: this call does not repeat.
    f.h->CallLater("Tick", 0.5);
    f.w.Run(2.0);
    EXPECT_EQ(f.Take(), (Journal{"tick@331"}));
}
