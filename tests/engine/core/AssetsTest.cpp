/*
 * Checks that AssetStore keeps assets by exact type together with name, lists each type by itself,
 * and refuses a second asset of the same type and name. Made builds the assets, Add takes them
 * over and returns a reference, and the tests compare that reference's address with what later
 * lookups give.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Assets.h"

using namespace engine;

namespace {

struct Tune : Asset {
    int bars = 0;
};
struct Picture : Asset {};
// A kind made from another is still a kind of its own.
struct Jingle : Tune {};

template <class T>
std::unique_ptr<T> Made(const std::string& name) {
    auto a = std::make_unique<T>();
    a->name = name;
    return a;
}

}  // namespace

TEST(AssetStore, KindsKeepTheirOwnNamesAndOrder) {
    AssetStore store;
    EXPECT_EQ(store.Find<Tune>("theme"), nullptr) << "nothing of a kind never added";
    EXPECT_TRUE(store.All<Tune>().empty());
    Tune& theme = store.Add(Made<Tune>("theme"));
    Picture& picture = store.Add(Made<Picture>("theme"));
    Tune& alarm = store.Add(Made<Tune>("alarm"));
    store.Add(Made<Jingle>("theme"));

    EXPECT_EQ(store.Find<Tune>("theme"), &theme);
    EXPECT_EQ(store.Find<const Tune>("theme"), &theme) << "a const kind is the same kind";
    EXPECT_EQ(store.Find<Picture>("theme"), &picture);
    EXPECT_NE(store.Find<Jingle>("theme"), store.Find<Tune>("theme"));
    EXPECT_EQ(store.Find<Picture>("alarm"), nullptr);
    // The start of a stored name is not a match.
    EXPECT_EQ(store.Find<Tune>("them"), nullptr);
    // All lists in the order added, not the order of names.
    EXPECT_EQ(store.All<Tune>(), (std::vector<const Tune*>{&theme, &alarm}));
    // The change is made on the stored asset itself, so it shows through the reference that Add
    // returned.
    store.FindMutable<Tune>("alarm")->bars = 4;
    EXPECT_EQ(alarm.bars, 4);
}

TEST(AssetStore, ANameTakenTwiceIsRefusedAndTheFirstStays) {
    AssetStore store;
    Tune& first = store.Add(Made<Tune>("theme"));
    first.bars = 8;
    try {
        store.Add(Made<Tune>("theme"));
        // FAIL leaves the test at once, so the checks after the catch run only when the second Add
        // threw.
        FAIL() << "a second asset of a kind under one name";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "asset \"theme\" is added twice");
    }
    EXPECT_EQ(store.Find<Tune>("theme"), &first);
    EXPECT_EQ(store.Find<Tune>("theme")->bars, 8);
    EXPECT_EQ(store.All<Tune>().size(), 1u) << "the refused one is not listed";
}
