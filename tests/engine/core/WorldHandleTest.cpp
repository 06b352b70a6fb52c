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
