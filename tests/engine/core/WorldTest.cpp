/*
 * Checks what a World does with its objects: the order of component hooks, scene loads, lookups
 * and refs, and hooks that change the hierarchy while it is being walked. Recorder and the types
 * built on it write "object.hook" entries into a journal shared through the world. A typical test
 * registers component types, builds objects by hand or from scene JSON, steps frames and compares
 * the journal with the expected one. Take empties the journal as it reads, so tests also call it
 * to throw away the entries of their setup. The last tests cover handlers called by name, the
 * trace and the random range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "engine/core/World.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Writes every hook it gets, tagged with its object's name, into the world's journal.
struct Recorder : Component {
    // When set, it stands in for the object's name in the notes, so two recorders on one object
    // can be told apart.
    std::string tag;
    int order = 0;
    static void Describe(TypeBuilder<Recorder>& d) { d.Field("tag", &Recorder::tag); }
    void Note(const std::string& what) {
        GetWorld().Shared<Journal>().push_back((tag.empty() ? GetObject().Name() : tag) + "." + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override { Note("frame"); }
    void OnLateFrame() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

// The negative order puts its frame hook before those of types that set no order, whichever was
// attached first.
struct Early : Recorder {
    static void Describe(TypeBuilder<Early>& d) { d.Order(-10); }
};

// Writes nothing, so tests can count it, find it and point refs at it without adding to the
// journal.
struct Plain : Component {
    static void Describe(TypeBuilder<Plain>&) {}
};

// A recorder that can be put at rest; an early one that wakes it in its frame.
struct Sleeper : Recorder {
    static void Describe(TypeBuilder<Sleeper>&) {}
    void Rest(bool on) { SetFrameRest(on); }
};
// Runs ahead of Sleeper through its order and writes its own note before it wakes the other. The
// wake therefore falls in the middle of a frame, before the sleeper's turn.
struct Waker : Recorder {
    static void Describe(TypeBuilder<Waker>& d) { d.Order(-10); }
    Sleeper* wake = nullptr;
    void OnFrame() override {
        Recorder::OnFrame();
        if (wake) wake->Rest(false);
    }
};

struct SceneWatcher : Component {
    static void Describe(TypeBuilder<SceneWatcher>&) {}
    void OnCreate() override {
        // Registered with this component as owner, so the listener is dropped when the component
        // is destroyed. The lambda holds a bare pointer to the component and must not outlive it.
        // On the first load there is no old scene and its name is empty, which gives "changed
        // ->A".
        GetWorld().ActiveSceneChanged().AddOwned(this, [this](const SceneRef& a, const SceneRef& b) {
            GetWorld().Shared<Journal>().push_back("changed " + a.name + "->" + b.name);
        });
    }
};

// Enables a component in its own start.
struct Enabler : Recorder {
    static void Describe(TypeBuilder<Enabler>&) {}
    // Left null, the component is just a recorder; otherwise it must point to a component that is
    // still there when this one starts.
    Component* target = nullptr;
    void OnStart() override {
        Recorder::OnStart();
        if (target) target->SetEnabled(true);
    }
};

// Scene JSON names its component types by these strings. Types declared inside a single test are
// registered there in addition.
void RegisterTypes(World& w) {
    w.Types().Register<Enabler>("Enabler");
    w.Types().Register<Recorder>("Recorder");
    w.Types().Register<Early>("Early");
    w.Types().Register<Plain>("Plain");
    w.Types().Register<Sleeper>("Sleeper");
    w.Types().Register<Waker>("Waker");
    w.Types().Register<SceneWatcher>("SceneWatcher");
}

// The objects argument is the text of a JSON array and is pasted in as it stands, like the name,
// so a name with a quote or a backslash in it would break the JSON. The name and the build index
// go both into the definition and into its JSON and so cannot disagree.
SceneDef Def(const std::string& name, int build, const std::string& objects) {
    return SceneDef{name, build, name + ".json", Json::parse(R"({"name":")" + name + R"(","buildIndex":)" +
                                                             std::to_string(build) + R"(,"objects":)" + objects + "}")};
}

Journal Take(World& w) {
    Journal j;
    j.swap(w.Shared<Journal>());
    return j;
}

}  // namespace

TEST(World, SceneLoadTakesEffectNextFrameInFileOrderThenNotifiesThenStarts) {
    World w;
    w.Types().Register<Recorder>("Recorder");
    w.Types().Register<SceneWatcher>("SceneWatcher");
    w.AddSceneDef(Def("A", 0, R"([{"name":"watch","components":[{"type":"SceneWatcher"}]},
                                 {"name":"a1","components":[{"type":"Recorder"}]}])"));
    w.AddSceneDef(Def("B", 1, R"([{"name":"b1","components":[{"type":"Recorder"}],
                                   "children":[{"name":"b2","components":[{"type":"Recorder"}]}]},
                                  {"name":"b3","active":false,"components":[{"type":"Recorder"}]}])"));
    w.LoadScene("A");
    EXPECT_EQ(w.ActiveScene(), nullptr);  // not before the next frame
    w.Step();
    EXPECT_EQ(w.ActiveSceneName(), "A");
    // The watcher comes first in the file and is created during the load, so it already listens
    // when the change to its own scene is announced. The announcement falls after the enable hooks
    // and before the first start.
    EXPECT_EQ(Take(w), (Journal{"a1.create", "a1.enable", "changed ->A", "a1.start", "a1.frame", "a1.late"}));

    // Loads by build index this time; B was defined with index 1.
    w.LoadScene(1);
    EXPECT_EQ(w.ActiveSceneName(), "A");
    w.Step();
    // The old scene goes first (its watcher too, so no notification is heard for B).
    EXPECT_EQ(Take(w), (Journal{"a1.disable", "a1.destroy", "b1.create", "b1.enable", "b2.create", "b2.enable",
                                "b1.start", "b2.start", "b1.frame", "b2.frame", "b1.late", "b2.late"}));
    EXPECT_EQ(w.FindObject("a1"), nullptr);
    // b3 is inactive: no hooks until it is switched on.
    Object* b3 = w.FindObject("b3");
    ASSERT_NE(b3, nullptr);
    // Create and enable run inside this call; only the start waits for the next frame. There b3
    // starts before any frame hook runs and then takes its turn last, as it was created last.
    b3->SetLive(true);
    EXPECT_EQ(Take(w), (Journal{"b3.create", "b3.enable"}));
    w.Step();
    EXPECT_EQ(Take(w), (Journal{"b3.start", "b1.frame", "b2.frame", "b3.frame", "b1.late", "b2.late", "b3.late"}));
}

TEST(World, KeptObjectsSurviveEveryLoadAndHearTheChange) {
    World w;
    RegisterTypes(w);
    w.AddSceneDef(Def("A", 0, R"([{"name":"keeper","components":[{"type":"SceneWatcher"},{"type":"Plain"}]}])"));
    w.AddSceneDef(Def("B", 1, R"([])"));
    w.AddSceneDef(Def("C", 2, R"([])"));
    w.LoadScene("A");
    w.Step();
    Object* keeper = w.FindObject("keeper");
    // From here on the keeper no longer belongs to scene A, so unloading A leaves it alone. The
    // Take below throws away the notice of the first load.
    w.KeepAcrossScenes(*keeper);
    Ref<Plain> plain = keeper->Find<Plain>();
    Take(w);
    for (int i = 0; i < 3; ++i) {
        // Loads B, C and B again, so a kept object also meets a scene it has been through before.
        w.LoadScene(i % 2 ? "C" : "B");
        w.Step();
    }
    EXPECT_TRUE(plain);
    EXPECT_EQ(w.FindObject("keeper"), keeper);
    EXPECT_EQ(Take(w), (Journal{"changed A->B", "changed B->C", "changed C->B"}));
    // One Plain in total: the keeper was neither lost nor made a second time.
    EXPECT_EQ(w.FindAll<Plain>().size(), 1u);
}

TEST(World, FindFirstSkipsInactiveAndRefsReadAbsentAfterDestroy) {
    World w;
    RegisterTypes(w);
    // Made first, so a search that didn't skip inactive objects would come upon its Plain before
    // the right one.
    Object& off = w.CreateObject("off");
    off.Attach<Plain>();
    off.SetLive(false);
    Object& parent = w.CreateObject("parent");
    Object& child = w.CreateObject("child", &parent);
    Plain& p = child.Attach<Plain>();
    EXPECT_EQ(w.FindFirst<Plain>(), &p);
    Ref<Plain> ref = &p;
    Ref<Object> objRef = &child;
    // Only the parent is switched off, yet the child's component is no longer found. The ref still
    // holds, because being inactive isn't being destroyed.
    parent.SetLive(false);
    EXPECT_EQ(w.FindFirst<Plain>(), nullptr);
    EXPECT_TRUE(ref);
    // Destroying the parent takes the child along, and refs to the child and its component read as
    // absent at once, before the frame ends.
    w.Destroy(parent);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    w.Step();  // memory goes at the end of the frame; the refs stay absent
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(objRef.Get(), nullptr);
}

TEST(World, RefsMadeToATargetOnItsWayOutReadAbsent) {
    // Nothing pointed at these before they were destroyed; the memory is
    // still there until the frame ends, and a ref made now must not see them.
    World w;
    RegisterTypes(w);
    Object& o = w.CreateObject("o");
    Plain& p = o.Attach<Plain>();
    Object& kept = w.CreateObject("kept");
    w.Destroy(o);
    // The objects may still be asked here because no frame has ended since the Destroy; after a
    // Step these references would dangle.
    EXPECT_FALSE(o.IsAlive());
    EXPECT_FALSE(p.IsAlive());
    EXPECT_FALSE(Ref<Plain>(&p));
    EXPECT_FALSE(Ref<Object>(&o));
    EXPECT_TRUE(kept.IsAlive());
    Ref<Object> late = &kept;  // the first ref to a live one made late still follows it
    EXPECT_EQ(late.Get(), &kept);
    w.Destroy(kept);
    EXPECT_FALSE(late);
}

// The recorders are attached before the early ones, so creation order alone would give rec1,
// early1, rec2, early2. Sorting by the type's order comes first, and creation decides only between
// equals.
TEST(World, ExecutionOrderByTypeThenCreation) {
    World w;
    RegisterTypes(w);
    Object& a = w.CreateObject("a");
    a.Attach<Recorder>().tag = "rec1";
    a.Attach<Early>().tag = "early1";
    Object& b = w.CreateObject("b");
    b.Attach<Recorder>().tag = "rec2";
    b.Attach<Early>().tag = "early2";
    w.Step();
    Take(w);
    w.Step();
    Journal frames;
    for (auto& s : Take(w))
        if (s.ends_with(".frame")) frames.push_back(s);
    EXPECT_EQ(frames, (Journal{"early1.frame", "early2.frame", "rec1.frame", "rec2.frame"}));
}

// At rest a component gets no frame hook (its other hooks go on); woken, even
// by one that runs before it in the same frame, it is back in its place.
TEST(World, AComponentAtRestIsPassedByAndWakesInItsPlace) {
    World w;
    RegisterTypes(w);
    auto& waker = w.CreateObject("waker").Attach<Waker>();
    auto& sleeper = w.CreateObject("sleeper").Attach<Sleeper>();
    w.CreateObject("after").Attach<Recorder>();
    w.Step();
    Take(w);
    // The sleeper was made between the other two, so its place in the frame is after the waker and
    // before "after". That is where its note must turn up again once it is woken.
    sleeper.Rest(true);
    w.Step();
    EXPECT_EQ(Take(w), (Journal{"waker.frame", "after.frame", "waker.late", "sleeper.late", "after.late"}));
    waker.wake = &sleeper;
    w.Step();
    EXPECT_EQ(Take(w), (Journal{"waker.frame", "sleeper.frame", "after.frame", "waker.late", "sleeper.late",
                                "after.late"}));
}

// A component waiting to start (disabled, or on an inactive object) starts in
// the first frame after it is switched on, whatever switches it on: however
// many frames it waited, and when the start of one queued after it does it.
TEST(World, AWaitingComponentStartsOnceSwitchedOn) {
    const struct {
        const char* name;
        std::function<void(World&, Object& waiter, Recorder& r, Object& holder)> wait, wake;
        // Frames stepped while the component waits. With 3 of them, one that is left waiting for
        // several frames must still be picked up when it is switched on.
        int framesBetween;
        // The last case needs 2: the Enabler is attached after the waiting recorder, so in the
        // first frame the recorder's turn to start has passed when the Enabler switches it on. It
        // starts one frame later.
        int framesToStart = 1;  // after the wake
    } cases[] = {
        {"enabled between frames", [](World&, Object&, Recorder& r, Object&) { r.SetEnabled(false); },
         [](World&, Object&, Recorder& r, Object&) { r.SetEnabled(true); }, 3},
        {"its object activated", [](World&, Object& o, Recorder&, Object&) { o.SetLive(false); },
         [](World&, Object& o, Recorder&, Object&) { o.SetLive(true); }, 3},
        {"moved under an active parent",
         [](World& w, Object& o, Recorder&, Object&) {
             Object& off = w.CreateObject("off");
             off.SetLive(false);
             o.SetParent(&off);
         },
         [](World&, Object& o, Recorder&, Object& holder) { o.SetParent(&holder); }, 3},
        {"enabled by a later start in the same frame", [](World&, Object&, Recorder& r, Object&) { r.SetEnabled(false); },
         [](World&, Object&, Recorder& r, Object& holder) { holder.Attach<Enabler>().target = &r; }, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        RegisterTypes(w);
        Object& holder = w.CreateObject("holder");
        Object& o = w.CreateObject("o");
        auto& r = o.Attach<Recorder>();
        // The recorder is already attached and due to start when it is switched off, so it has to
        // be kept waiting, not forgotten.
        c.wait(w, o, r, holder);
        for (int i = 0; i < c.framesBetween; ++i) w.Step();
        c.wake(w, o, r, holder);
        Take(w);
        // Runs all but the last of the expected frames; with framesToStart at 1 it runs none. No
        // start may be seen up to here, and the Step after it must bring exactly one, together
        // with the frame hook.
        for (int i = 1; i < c.framesToStart; ++i) w.Step();
        Journal j = Take(w);
        EXPECT_EQ(std::count(j.begin(), j.end(), "o.start"), 0);
        w.Step();
        j = Take(w);
        EXPECT_EQ(std::count(j.begin(), j.end(), "o.start"), 1);
        EXPECT_EQ(std::count(j.begin(), j.end(), "o.frame"), 1);
    }
}

TEST(World, DisabledComponentGetsNoFrameAndStartWaitsForEnable) {
    World w;
    RegisterTypes(w);
    Object& o = w.CreateObject("o");
    auto& r = o.Attach<Recorder>();
    r.SetEnabled(false);
    w.Step();
    // Attaching creates and enables at once, and SetEnabled adds the disable. The Step contributes
    // nothing: a disabled component gets neither a start nor a frame.
    EXPECT_EQ(Take(w), (Journal{"o.create", "o.enable", "o.disable"}));
    w.Step();
    EXPECT_TRUE(Take(w).empty());
    r.SetEnabled(true);
    w.Step();
    EXPECT_EQ(Take(w), (Journal{"o.enable", "o.start", "o.frame", "o.late"}));
}

TEST(World, ListenersOwnedByADestroyedComponentAreDropped) {
    World w;
    RegisterTypes(w);
    Object& o = w.CreateObject("o");
    auto& watcher = o.Attach<SceneWatcher>();
    w.AddSceneDef(Def("A", 0, "[]"));
    // The watcher subscribes in OnCreate, which has already run when Attach returns.
    EXPECT_EQ(w.ActiveSceneChanged().Count(), 1u);
    w.Destroy(watcher);
    // The listener is gone as soon as its owner is destroyed, without a frame in between, so the
    // load below writes nothing to the journal.
    EXPECT_EQ(w.ActiveSceneChanged().Count(), 0u);
    w.LoadScene("A");
    w.Step();
    EXPECT_TRUE(Take(w).empty());
}

TEST(World, HookExceptionsAreLoggedNotThrown) {
    struct Thrower : Component {
        static void Describe(TypeBuilder<Thrower>&) {}
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    World w;
    w.Types().Register<Thrower>("Thrower");
    w.CreateObject("t").Attach<Thrower>();
    EXPECT_NO_THROW(w.Step());
    ASSERT_FALSE(w.GetLog().Lines().empty());
    // The log entry names the type, the hook and the object besides the exception's own text.
    EXPECT_EQ(w.GetLog().Lines().back().text, "Thrower.OnFrame on t failed: boom");
}

TEST(World, AnythingThrownFromAFrameOrASceneChangeListenerStaysInside) {
    struct Odd : Component {
        static void Describe(TypeBuilder<Odd>&) {}
        // An int is not a std::exception, so a handler that catches only that type would let it
        // through.
        void OnFrame() override { throw 42; }
    };
    World w;
    w.Types().Register<Odd>("Odd");
    w.CreateObject("odd").Attach<Odd>();
    w.AddSceneDef(Def("S", 0, "[]"));
    int heard = 0;
    // Added first, so it throws before the counting listener gets its turn. The exception ends
    // that round of calls, which is why heard stays 0.
    w.ActiveSceneChanged().Add([](const SceneRef&, const SceneRef&) { throw std::runtime_error("no"); });
    const ListenerId later = w.ActiveSceneChanged().Add([&heard](const SceneRef&, const SceneRef&) { ++heard; });
    w.LoadScene("S");
    EXPECT_NO_THROW(w.Step());
    EXPECT_NO_THROW(w.Step());
    EXPECT_EQ(heard, 0) << "the throwing listener ends that notice";
    // The notice is still usable: a removed listener really goes.
    w.ActiveSceneChanged().Remove(later);
    // Two listeners less one leaves the throwing one: the removal takes effect even though an
    // earlier round of calls was cut short.
    EXPECT_EQ(w.ActiveSceneChanged().Count(), 1u);
}

TEST(World, HooksThatDestroyOrMoveObjectsLeaveNoSiblingBehind) {
    // Destroys its own object in a hook, as a second singleton does.
    struct SelfDestroy : Component {
        // Chooses the hook in which the object destroys itself: on creation for "dup", when it is
        // disabled for "quitter".
        bool onDisable = false;
        static void Describe(TypeBuilder<SelfDestroy>& d) { d.Field("onDisable", &SelfDestroy::onDisable); }
        void OnCreate() override {
            if (!onDisable) GetWorld().Destroy(GetObject());
        }
        void OnDisable() override {
            if (onDisable) GetWorld().Destroy(GetObject());
        }
    };
    World w;
    RegisterTypes(w);
    w.Types().Register<SelfDestroy>("SelfDestroy");
    // Both self-destroying children stand right before a recorder. A walk that went on by index
    // after a child had vanished would skip that neighbour, so "sib" and "last" are the ones to
    // look for.
    w.AddSceneDef(Def("S", 0, R"([{"name":"root","components":[],"children":[
        {"name":"dup","components":[{"type":"SelfDestroy"}]},
        {"name":"sib","components":[{"type":"Recorder"}]},
        {"name":"quitter","components":[{"type":"SelfDestroy","onDisable":true}]},
        {"name":"last","components":[{"type":"Recorder"}]}]}])"));
    w.LoadScene("S");
    w.Step();
    Journal woke = Take(w);
    EXPECT_NE(std::find(woke.begin(), woke.end(), "sib.start"), woke.end());
    EXPECT_NE(std::find(woke.begin(), woke.end(), "last.start"), woke.end());
    // Switching the root off runs the disable hooks down the tree, and "quitter" destroys itself
    // in the middle of that walk. "last" must still hear its own disable.
    w.FindObject("root")->SetLive(false);
    Journal slept = Take(w);
    EXPECT_NE(std::find(slept.begin(), slept.end(), "last.disable"), slept.end());
}

TEST(World, AWakeInsideAWakeLeavesEveryTreeWhole) {
    // Switches another tree on from its own creation, in the middle of its
    // parent's children being woken.
    struct Switcher : Recorder {
        static void Describe(TypeBuilder<Switcher>&) {}
        void OnCreate() override {
            Recorder::OnCreate();
            // Called while the walk that wakes "root" is still under way. "other" is inactive in
            // the scene file, so this starts a second walk inside the first.
            GetWorld().FindObject("other")->SetLive(true);
        }
    };
    World w;
    RegisterTypes(w);
    w.Types().Register<Switcher>("Switcher");
    w.AddSceneDef(Def("S", 0, R"([
        {"name":"other","active":false,"components":[],"children":[
            {"name":"o1","components":[{"type":"Recorder"}],"children":[
                {"name":"o11","components":[{"type":"Recorder"}]}]},
            {"name":"o2","components":[{"type":"Recorder"}]}]},
        {"name":"root","components":[],"children":[
            {"name":"a","components":[{"type":"Recorder"}],"children":[
                {"name":"a1","components":[{"type":"Switcher"}]},
                {"name":"a2","components":[{"type":"Recorder"}]}]},
            {"name":"b","components":[{"type":"Recorder"}]}]}])"));
    w.LoadScene("S");
    w.Step();
    Journal woke = Take(w);
    // Keeps only the create notes, since the test is about the order in which the trees are woken.
    woke.erase(std::remove_if(woke.begin(), woke.end(),
                              [](const std::string& s) { return s.find(".create") == std::string::npos; }),
               woke.end());
    // The inner wake runs to its end before the outer one goes on: a1 switches the other tree on,
    // o1, o11 and o2 are created, and only then come a2 and b, with nothing left out or created
    // twice.
    EXPECT_EQ(woke, (Journal{"a.create", "a1.create", "o1.create", "o11.create", "o2.create", "a2.create",
                             "b.create"}));
}

TEST(World, NothingIsAddedToAnObjectOnItsWayOut) {
    // Adds to its own object, and makes a child under it, while it goes.
    struct Clinger : Component {
        static void Describe(TypeBuilder<Clinger>&) {}
        // Runs inside Destroy, when the object is already on its way out. Neither the components
        // nor the child may end up staying attached to it.
        void OnDisable() override {
            for (int i = 0; i < 8; ++i) GetObject().Attach<Plain>();
            kid = &GetWorld().CreateObject("kid", &GetObject());
        }
        Object* kid = nullptr;
    };
    World w;
    RegisterTypes(w);
    w.Types().Register<Clinger>("Clinger");
    Object& dying = w.CreateObject("dying");
    Object& dead = w.CreateObject("dead");
    auto& clinger = dying.Attach<Clinger>();
    w.Step();
    w.Destroy(dying);
    EXPECT_EQ(w.FindFirst<Plain>(), nullptr) << "what it added went with it";
    // The clinger has been destroyed but not yet freed, as that happens at the end of a frame. Its
    // field can still be read here, before the next Step.
    ASSERT_NE(clinger.kid, nullptr);
    EXPECT_EQ(clinger.kid->Parent(), nullptr) << "made at the root instead, with a warning";
    Object& orphan = w.CreateObject("orphan");
    w.Destroy(dead);
    // No frame has run since "dead" was destroyed, so the pointer still leads to an object, but
    // one that may not take children. The orphan stays at the root.
    orphan.SetParent(&dead);
    EXPECT_EQ(orphan.Parent(), nullptr);
    w.Step();
    // After the Step the memory of "dead" is gone. The path holds just the orphan's own name, so
    // no link to the old parent was left behind.
    EXPECT_EQ(orphan.Path(), "orphan");
}

TEST(World, WhatAnOldScenesHooksMakeDuringALoadGoesWithIt) {
    struct Leaver : Component {
        static void Describe(TypeBuilder<Leaver>&) {}
        // Runs while the load of B tears scene A down, so the ghost is created between two scenes
        // and must not slip into the new one.
        void OnDestroy() override { GetWorld().CreateObject("ghost").Attach<Recorder>(); }
    };
    World w;
    RegisterTypes(w);
    w.Types().Register<Leaver>("Leaver");
    w.AddSceneDef(Def("A", 0, R"([{"name":"leaver","components":[{"type":"Leaver"}]}])"));
    w.AddSceneDef(Def("B", 1, "[]"));
    w.LoadScene("A");
    w.Step();
    w.LoadScene("B");
    w.Step();
    // The first Step carries out the load; this second one would give a surviving ghost its start
    // and frame hooks.
    w.Step();
    EXPECT_EQ(w.FindObject("ghost", true), nullptr);
    Journal j = Take(w);
    EXPECT_EQ(std::find(j.begin(), j.end(), "ghost.start"), j.end());
    EXPECT_EQ(std::find(j.begin(), j.end(), "ghost.frame"), j.end());
}

TEST(World, DestroyingOneWorldLeavesAnotherCurrent) {
    World a;
    auto b = std::make_unique<World>();
    // Makes the first world current while both exist. The end of the second must then leave that
    // choice alone, since it isn't the current one.
    a.MakeCurrent();
    b.reset();
    EXPECT_EQ(World::Current(), &a);
}

TEST(World, HandlersByNameWithArgumentsAndMissingReceiverWarns) {
    struct Counter : Component {
        int total = 0;
        std::string last;
        static void Describe(TypeBuilder<Counter>& d) {
            // The three handlers take an int, a string and nothing. The argument passed by the
            // caller is converted to what the method expects: the text "4" arrives in Add as 4,
            // for a total of 3 + 4 = 7, and the number 12 arrives in Name as "12".
            d.Handler("Add", &Counter::Add).Handler("Name", &Counter::Name).Handler("Reset", &Counter::Reset);
        }
        void Add(int n) { total += n; }
        void Name(const std::string& s) { last = s; }
        void Reset() { total = 0; }
    };
    World w;
    w.Types().Register<Counter>("Counter");
    auto& c = w.CreateObject("c").Attach<Counter>();
    EXPECT_TRUE(w.CallHandler("c", "Add", HandlerArg::Int(3)));
    EXPECT_TRUE(w.CallHandler("c", "Add", HandlerArg::Text("4")));  // content may write numbers as text
    EXPECT_EQ(c.total, 7);
    EXPECT_TRUE(w.CallHandler("c", "Name", HandlerArg::Int(12)));
    EXPECT_EQ(c.last, "12");
    // A missing handler is no exception: the call returns false and leaves a warning with the
    // handler's and the object's name.
    EXPECT_FALSE(w.CallHandler("c", "Nope"));
    EXPECT_EQ(w.GetLog().Lines().back().level, LogLevel::Warning);
    EXPECT_EQ(w.GetLog().Lines().back().text, "no handler \"Nope\" on c");
}

TEST(World, TraceLinesCarryTimeAndFrame) {
    WorldSettings s;
    s.fps = 60;
    World w(s);
    // 731 frames at 60 fps make 12.1833 s, shown with three decimals as 12.183.
    for (int i = 0; i < 731; ++i) w.Step();
    w.GetTrace().Add("sound openSound on PausePanel");
    EXPECT_EQ(w.GetTrace().Lines().back().Format(), "[12.183 f731] sound openSound on PausePanel");
    w.GetLog().Warning("say \"hi\"");
    // A log line is copied into the trace with its level, and its text is quoted there, so the
    // inner quotes come out escaped.
    EXPECT_EQ(w.GetTrace().Lines().back().text, "log warning \"say \\\"hi\\\"\"");
}

TEST(Random, RangeIntCoversTheWholeIntSpanWithoutOverflow) {
    World w;
    for (int i = 0; i < 200; ++i) {
        // The distance between these bounds is 4294967295, which doesn't fit in an int, so the
        // range has to be worked out in a wider or unsigned type. The upper bound itself is never
        // returned.
        const int v = w.Rng().RangeInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_LT(v, std::numeric_limits<int>::max());
    }
    // With equal bounds there is nothing below the upper one to choose, and the bound itself comes
    // back. From -3 to -2 the only possible value is -3.
    EXPECT_EQ(w.Rng().RangeInt(5, 5), 5);
    EXPECT_EQ(w.Rng().RangeInt(-3, -2), -3);
}
