/*
 * Checks how Event treats its listeners when the list changes between raises and in the middle of
 * one. The tests record calls through lambdas that capture locals by reference, then compare what
 * was called, in order, with what the list should have held at that moment.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

using namespace engine;

namespace {
struct Owner : Tracked {
    void Die() { Kill(); }
};
}  // namespace

TEST(Event, CallsInOrderAndRemoves) {
    Event<int> e;
    std::vector<int> got;
    e.Add([&](int v) { got.push_back(v); });
    ListenerId second = e.Add([&](int v) { got.push_back(v * 10); });
    e.Add([&](int v) { got.push_back(v * 100); });
    e.Raise(1);
    EXPECT_TRUE(e.Remove(second));
    EXPECT_FALSE(e.Remove(second));
    e.Raise(2);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 100, 2, 200}));
    e.Clear();
    e.Raise(3);
    EXPECT_EQ(got.size(), 5u);
}

TEST(Event, AddedDuringInvokeWaitsForNextRemovedDuringInvokeIsSkipped) {
    Event<> e;
    std::vector<std::string> got;
    // The first listener reads this by reference when it runs, so it finds the id assigned after
    // it was added.
    ListenerId later = 0;
    e.Add([&] {
        got.push_back("first");
        e.Add([&] { got.push_back("added"); });
        e.Remove(later);
    });
    later = e.Add([&] { got.push_back("removed"); });
    e.Raise();
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
    got.clear();
    // The first listener adds another "added" here, which waits in turn, so just the one from the
    // round before is called.
    e.Raise();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, ClearDuringInvokeStopsTheRest) {
    Event<> e;
    int calls = 0;
    e.Add([&] {
        ++calls;
        e.Clear();
    });
    e.Add([&] { ++calls; });
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.Count(), 0u);
}

TEST(Event, OwnedListenersGoWithTheirOwner) {
    Event<> e;
    Owner a, b;
    int ca = 0, cb = 0;
    e.AddOwned(&a, [&] { ++ca; });
    e.AddOwned(&b, [&] { ++cb; });
    a.Die();
    e.Raise();
    e.RemoveOwnedBy(&b);
    e.Raise();
    EXPECT_EQ(ca, 0);
    EXPECT_EQ(cb, 1);
    EXPECT_EQ(e.Count(), 0u);
}
