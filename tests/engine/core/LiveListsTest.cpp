// Lookups by type and the lists of what is active, against what a walk of
// the hierarchy finds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

struct Base : Component {
    static void Describe(TypeBuilder<Base>&) {}
};
// A second level under Base, so a lookup by Base has to match a class that isn't Base itself,
// while one by Derived must pass a plain Base by.
struct Derived : Base {
    static void Describe(TypeBuilder<Derived>&) {}
};
struct Other : Component {
    static void Describe(TypeBuilder<Other>&) {}
};
// An interface mixed into a component, after the component base.
struct Listener {
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
};
// Listener is the second base, so the Listener part of a Hearing lies at another address than its
// Component part. A lookup by Listener has to hand back the adjusted pointer.
struct Hearing : Component, Listener {
    static void Describe(TypeBuilder<Hearing>&) {}
    int Heard() const override { return 7; }
};
// Never registered: looked up all the same.
struct Loose : Base {};

void Register(World& w) {
    w.Types().Register<Base>("Base");
    w.Types().Register<Derived>("Derived");
    w.Types().Register<Other>("Other");
    w.Types().Register<Hearing>("Hearing");
}

// What FindAll found by walking the hierarchy.
template <class T>
std::vector<T*> Walked(World& w) {
    std::vector<T*> out;
    // Goes scene by scene, then root by root, so the result has the hierarchy's order. The checks
    // compare whole vectors: a list with the right members in another order fails too.
    for (auto& s : w.LoadedScenes())
        for (auto* r : s->Roots()) r->CollectInTree(out, false);
    return out;
}

// Reads through the ActiveComponents range instead of FindAll, copied into a vector so that it can
// be compared with Walked.
template <class T>
std::vector<T*> Viewed(World& w) {
    std::vector<T*> out;
    for (T* t : w.ActiveComponents<T>()) out.push_back(t);
    return out;
}

TEST(TypeLookup, BasesAndInterfacesAnswerAsDynamicCastWould) {
    World w;
    Register(w);
    Object& o = w.CreateObject("o");
    auto& other = o.Attach<Other>();
    auto& derived = o.Attach<Derived>();
    auto& hearing = o.Attach<Hearing>();
    auto& loose = o.Attach<Loose>();
    // Matches come in the order of attachment: other is first on the object but is no Base, so
    // derived is the answer.
    EXPECT_EQ(o.Find<Base>(), &derived);
    EXPECT_EQ(o.Find<Derived>(), &derived);
    EXPECT_EQ(o.FindAll<Base>(), (std::vector<Base*>{&derived, &loose}));
    EXPECT_EQ(o.FindAll<Component>().size(), 4u);
    Listener* l = o.Find<Listener>();
    ASSERT_EQ(l, dynamic_cast<Listener*>(&hearing));
    EXPECT_EQ(l->Heard(), 7);
    EXPECT_EQ(other.As<Listener>(), nullptr);
    EXPECT_EQ(loose.As<Derived>(), nullptr);
    // Asked again, from the class records: the same answers.
    EXPECT_EQ(hearing.As<Listener>(), l);
    EXPECT_EQ(o.Find<Derived>(), &derived);
    // No frame runs before the next lookup: a destroyed component must drop out at once, which
    // leaves loose as the first Base.
    w.Destroy(derived);
    EXPECT_EQ(o.Find<Base>(), &loose);
}

TEST(LiveLists, ContentBeingCheckedNeverShowsUp) {
    World w;
    Register(w);
    EXPECT_TRUE(w.FindAll<Base>().empty());  // the list exists from here on
    // The definition holds a Base and a Derived, and adding it must put neither into the list.
    // Once the scene is loaded and a frame has run they count 2, since the Derived is a Base as
    // well.
    w.AddSceneDef({"S", 0, "S.json",
                   Json::parse(R"({"name": "S", "objects": [{"name": "a", "components": [{"type": "Base"}],
                                   "children": [{"name": "b", "components": [{"type": "Derived"}]}]}]})")});
    EXPECT_TRUE(w.FindAll<Base>().empty());
    EXPECT_EQ(w.FindFirst<Base>(), nullptr);
    w.LoadScene("S");
    w.Step();
    ASSERT_EQ(w.FindAll<Base>().size(), 2u);
    EXPECT_EQ(w.FindFirst<Derived>()->GetObject().Name(), "b");
}

// A long seeded run of every kind of change, the lists read now and then (so
// that some reads meet many changes at once), each read checked against a walk.
TEST(LiveLists, AgreeWithAWalkThroughEveryKindOfChange) {
    World w;
    Register(w);
    // x is switched off, so y below it is inactive through its parent. That leaves three active
    // Bases at the start: the one on r and both components of z.
    const std::string scene = R"({"name": "S", "objects": [
        {"name": "r", "components": [{"type": "Base"}, {"type": "Other"}],
         "children": [{"name": "x", "active": false, "components": [{"type": "Derived"}],
                       "children": [{"name": "y", "components": [{"type": "Base"}]}]},
                      {"name": "z", "components": [{"type": "Derived"}, {"type": "Base"}]}]}]})";
    w.AddSceneDef({"S", 0, "S.json", Json::parse(scene)});
    w.LoadScene("S");
    w.Step();
    std::mt19937 rng(12345);
    // n must not be 0, since it divides; the calls that pass a size first make sure there is
    // something to pick from.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    // Gathers inactive objects too, so that the changes below can reach them and switch them on
    // again.
    auto live = [&] {
        std::vector<Object*> all;
        for (auto& s : w.LoadedScenes())
            for (auto* r : s->Roots()) {
                std::vector<Object*> stack{r};
                while (!stack.empty()) {
                    Object* o = stack.back();
                    stack.pop_back();
                    all.push_back(o);
                    for (auto* c : o->Children()) stack.push_back(c);
                }
            }
        return all;
    };
    int checks = 0;
    for (int step = 0; step < 3000; ++step) {
        std::vector<Object*> all = live();
        Object* o = all.empty() ? nullptr : all[pick(all.size())];
        switch (pick(12)) {
            case 0:
            case 1: w.CreateObject("n" + std::to_string(step), pick(4) ? o : nullptr); break;
            case 2:
                if (o) switch (pick(5)) {
                        case 0: o->Attach<Base>(); break;
                        case 1: o->Attach<Derived>(); break;
                        case 2: o->Attach<Other>(); break;
                        case 3: o->Attach<Hearing>(); break;
                        default: o->Attach<Loose>(); break;
                    }
                break;
            case 3:
                if (o && !o->Components().empty()) w.Destroy(*o->Components()[pick(o->Components().size())]);
                break;
            case 4:
                if (o && pick(3) == 0) w.Destroy(*o);
                break;
            case 5:
            case 6:
                if (o) o->SetLive(!o->LiveSelf());
                break;
            case 7:
            case 8:
                // The new parent is drawn from the whole list, so it can be o itself or something
                // below it, and the lists must agree with the walk after that request too. About
                // one move in five asks for the root.
                if (o) o->SetParent(pick(5) ? all[pick(all.size())] : nullptr);
                break;
            case 9:
                if (o && !o->Parent()) w.KeepAcrossScenes(*o);
                break;
            case 10:
                if (pick(20) == 0) w.LoadScene("S");
                w.Step();
                break;
            default: break;
        }
        if (pick(3) != 0) continue;
        ++checks;
        ASSERT_EQ(w.FindAll<Base>(), Walked<Base>(w)) << "step " << step;
        ASSERT_EQ(Viewed<Derived>(w), Walked<Derived>(w)) << "step " << step;
        ASSERT_EQ(w.FindAll<Other>(), Walked<Other>(w)) << "step " << step;
        ASSERT_EQ(Viewed<Listener>(w), Walked<Listener>(w)) << "step " << step;
        auto walked = Walked<Derived>(w);
        ASSERT_EQ(w.FindFirst<Derived>(), walked.empty() ? nullptr : walked.front()) << "step " << step;
    }
    // About one step in three is read, so roughly 1000 of the 3000; the bound catches a run that
    // checked hardly anything.
    EXPECT_GT(checks, 500);
}

}  // namespace
