#include "engine/core/WorldHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Looks at its world through a handle while the world shuts down.
struct LastLook : Component {
    static void Describe(TypeBuilder<LastLook>&) {}
    WorldHandle handle;
    bool* sawWorld = nullptr;
    bool* posted = nullptr;
    void OnDestroy() override {
        *sawWorld = handle.Get() == &GetWorld();
        *posted = handle.Post([] {});
    }
};

TEST(WorldHandle, PostsForTheNextFrameAndReadsAsGoneWithTheWorld) {
    auto world = std::make_unique<World>();
    const WorldHandle handle = world->Handle();
    EXPECT_EQ(handle.Get(), world.get());
    int ran = 0;
    EXPECT_TRUE(handle.Post([&] { ++ran; }));
    EXPECT_EQ(ran, 0) << "run inside the post";
    world->Step();
    EXPECT_EQ(ran, 1);
    world->Step();
    EXPECT_EQ(ran, 1);

    // Posted and never run: what the call holds goes with the world.
    auto held = std::make_shared<int>(0);
    EXPECT_TRUE(handle.Post([held] {}));
    std::weak_ptr<int> watch = held;
    held.reset();
    world.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(handle.Post([&] { ++ran; }));
    EXPECT_EQ(WorldHandle().Get(), nullptr);
    EXPECT_FALSE(WorldHandle().Post([] {}));
}

// Frames with nothing handed over take no lock: a call must still be seen
// whenever it comes, from a call run in a frame, after quiet frames, or from
// another thread while frames go by.
TEST(WorldHandle, EveryCallRunsOnceInOrderWhateverFramesCameBetween) {
    World world;
    const WorldHandle handle = world.Handle();
    std::vector<std::string> seen;
    auto note = [&](const std::string& what) { seen.push_back(what + "@" + std::to_string(world.Frame())); };
    handle.Post([&] {
        note("first");
        handle.Post([&] { note("posted by a call"); });
    });
    for (int i = 0; i < 4; ++i) world.Step();
    handle.Post([&] { note("after quiet frames"); });
    world.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"first@1", "posted by a call@2", "after quiet frames@5"}));

    constexpr int kCalls = 2000;
    std::vector<int> order;
    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (int i = 0; i < kCalls; ++i) handle.Post([&order, i] { order.push_back(i); });
        done = true;
    });
    while (!done) world.Step();
    poster.join();
    world.Step();
    ASSERT_EQ(order.size(), static_cast<size_t>(kCalls));
    for (int i = 0; i < kCalls; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

// During the shutdown, the world's own teardown still reaches it (a service
// may trace as it goes), but nothing handed over then would ever run.
TEST(WorldHandle, DuringShutdownTheWorldIsThereButTakesNoCalls) {
    bool sawWorld = false, posted = true;
    {
        World world;
        world.Types().Register<LastLook>("LastLook");
        auto& look = world.CreateObject("look").Attach<LastLook>();
        look.handle = world.Handle();
        look.sawWorld = &sawWorld;
        look.posted = &posted;
    }
    EXPECT_TRUE(sawWorld);
    EXPECT_FALSE(posted);
}

// A thread that keeps posting while the world goes: every call it got in is
// run by a frame or dropped with the world, and it is told once it is refused.
TEST(WorldHandle, AThreadPostingWhileTheWorldGoesIsRefusedCleanly) {
    auto world = std::make_unique<World>();
    const WorldHandle handle = world->Handle();
    std::atomic<int> accepted{0}, ran{0};
    std::atomic<bool> refused{false};
    std::thread poster([&] {
        while (!refused) {
            if (handle.Post([&] { ++ran; }))
                ++accepted;
            else
                refused = true;
        }
    });
    while (accepted < 100) std::this_thread::yield();
    world->Step();
    const int runByAFrame = ran;
    EXPECT_GT(runByAFrame, 0);
    world.reset();
    poster.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(ran, runByAFrame) << "run after the last frame";
}

}  // namespace
