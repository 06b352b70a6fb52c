#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "app/process/SmallBlocks.h"

namespace {

constexpr std::size_t kSpan = std::size_t{8} << 20;

}  // namespace

TEST(SmallBlocks, EverySizeGetsARoomOfItsOwnAndAFreedOneIsTakenAgain) {
    static app::SmallBlocks blocks(kSpan);
    std::vector<std::pair<char*, std::size_t>> taken;
    for (std::size_t size = 1; size <= app::SmallBlocks::kMaxBlock; ++size) {
        char* b = static_cast<char*>(blocks.Take(size));
        ASSERT_NE(b, nullptr) << size;
        EXPECT_TRUE(blocks.Owns(b));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u) << size;
        std::memset(b, static_cast<int>(size & 0xff), size);
        taken.emplace_back(b, size);
    }
    // Nothing written into one block reached another.
    for (auto [b, size] : taken)
        for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(static_cast<unsigned char>(b[i]), size & 0xff) << size;

    int local = 0;
    EXPECT_FALSE(blocks.Owns(&local));
    EXPECT_FALSE(blocks.Owns(nullptr));

    // Given back with its size or without it, a block is the next of its step
    // (1 to 16 bytes are one step, 17 another), and of no other step.
    struct Case {
        std::size_t takenFor, givenAs, takenAgain;
        bool same;
    } cases[] = {
        {24, 24, 24, true}, {24, 0, 30, true}, {500, 0, 512, true}, {1, 1, 16, true}, {16, 16, 17, false},
    };
    for (const Case& c : cases) {
        void* b = blocks.Take(c.takenFor);
        blocks.Give(b, c.givenAs, true);
        void* again = blocks.Take(c.takenAgain);
        EXPECT_EQ(again == b, c.same) << c.takenFor << " given as " << c.givenAs << ", then " << c.takenAgain;
        blocks.Give(again, c.takenAgain, true);
    }
}

TEST(SmallBlocks, BlocksFreedOnAnotherThreadComeBackToTheOwner) {
    static app::SmallBlocks blocks(kSpan);
    // Enough to fill more than one slab of 64-byte blocks.
    std::vector<void*> taken;
    for (int i = 0; i < 3000; ++i) taken.push_back(blocks.Take(64));
    std::thread other([&] {
        for (void* b : taken) blocks.Give(b, 0, false);
    });
    other.join();
    std::set<void*> before(taken.begin(), taken.end());
    for (int i = 0; i < 3000; ++i) EXPECT_EQ(before.count(blocks.Take(64)), 1u) << i;
}

TEST(SmallBlocks, AFullOrUnreservableSpanGivesNothing) {
    // Two slabs: two steps of block sizes, and no third.
    static app::SmallBlocks twoSlabs(2 * app::SmallBlocks::kSlab);
    EXPECT_NE(twoSlabs.Take(16), nullptr);
    EXPECT_NE(twoSlabs.Take(32), nullptr);
    EXPECT_EQ(twoSlabs.Take(48), nullptr);
    EXPECT_NE(twoSlabs.Take(16), nullptr);  // the steps it has go on

    static app::SmallBlocks tooLarge(std::size_t{1} << 62);
    EXPECT_EQ(tooLarge.Take(16), nullptr);
    EXPECT_FALSE(tooLarge.Owns(&tooLarge));
}
