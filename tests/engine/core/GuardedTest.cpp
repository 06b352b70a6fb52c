/*
 * Checks that Guarded turns whatever a step throws into a false result and one error line, and
 * that a handler's exception is contained the same way when an object calls its handlers. The log
 * of a fresh World is the evidence in both tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/Guarded.h"
#include "engine/core/World.h"

using namespace engine;

TEST(Guarded, LogsWhatTheStepThrowsAndNamesThePlaceOnlyOnFailure) {
    struct Case {
        const char* name;
        std::function<void()> step;
        bool ran;
        const char* logged;  // null: nothing
    };
    const Case cases[] = {
        {"a step that ends", [] {}, true, nullptr},
        {"a standard exception", [] { throw std::runtime_error("no disk"); }, false, "Saving failed: no disk"},
        {"anything else", [] { throw 42; }, false, "Saving failed"},
    };
    for (const auto& c : cases) {
        World w;
        int asked = 0;
        const bool ran = Guarded(w, [&] {
            // Counts how often the place's name is built: 0 times for a step that ends, once for
            // one that throws.
            ++asked;
            return std::string("Saving");
        }, c.step);
        EXPECT_EQ(ran, c.ran) << c.name;
        EXPECT_EQ(asked, c.logged ? 1 : 0) << c.name;
        if (!c.logged) {
            EXPECT_TRUE(w.GetLog().Lines().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(w.GetLog().Lines().size(), 1u) << c.name;
        EXPECT_EQ(w.GetLog().Lines()[0].level, LogLevel::Error) << c.name;
        EXPECT_EQ(w.GetLog().Lines()[0].text, c.logged) << c.name;
    }
}

TEST(Guarded, AHandlerThatThrowsAnythingLeavesTheOtherHandlersOfItsObjectToRun) {
    struct Odd : Component {
        static void Describe(TypeBuilder<Odd>& d) { d.Handler("Ring", &Odd::Ring); }
        // An int has no what(), so the logged line ends at "failed" with no reason after it.
        void Ring() { throw 7; }
    };
    struct Bell : Component {
        int rung = 0;
        static void Describe(TypeBuilder<Bell>& d) { d.Handler("Ring", &Bell::Ring); }
        void Ring() { ++rung; }
    };
    World w;
    w.Types().Register<Odd>("Odd");
    w.Types().Register<Bell>("Bell");
    Object& o = w.CreateObject("tower");
    // Odd is attached before Bell, so that its exception comes before the handler that must still
    // run.
    o.Attach<Odd>();
    Bell& bell = o.Attach<Bell>();
    EXPECT_TRUE(o.CallHandler("Ring"));
    EXPECT_EQ(bell.rung, 1);
    EXPECT_EQ(w.GetLog().Lines().back().text, "handler \"Ring\" on tower failed");
}
