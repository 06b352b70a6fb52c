#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/process/RunHeap.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitizerHeap = true;
#else
constexpr bool kSanitizerHeap = false;
#endif
#else
constexpr bool kSanitizerHeap = false;
#endif

// The flags line of the mapping that starts at `start` in /proc/self/smaps.
std::string FlagsOfMappingAt(const void* start) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        const auto dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find(' ') > dash) {
            inside = std::strtoull(line.substr(0, dash).c_str(), nullptr, 16) == reinterpret_cast<std::uintptr_t>(start);
        } else if (inside && line.starts_with("VmFlags:")) {
            return line;
        }
    }
    return "";
}

}  // namespace

// One process for all: the heap is shaped once, as the runner does.
TEST(RunHeap, LargeBlocksComeFromTheHeapAndItsSpanAsksForHugePages) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const app::RunHeap heap = app::ShapeRunHeap(3 * (std::size_t{1} << 20));
    if (kSanitizerHeap) {
        EXPECT_FALSE(heap.shaped);
        EXPECT_EQ(heap.hugeStart, nullptr);
        return;
    }
    ASSERT_TRUE(heap.shaped);

    // A file buffer's size, which the allocator would otherwise map on its
    // own: it is below the heap's end, and freed it is there for the next.
    char* const first = static_cast<char*>(std::malloc(std::size_t{1} << 20));
    ASSERT_NE(first, nullptr);
    EXPECT_LT(first, static_cast<char*>(sbrk(0)));
    first[0] = 1;
    const auto firstAt = reinterpret_cast<std::uintptr_t>(first);
    std::free(first);
    const void* const endAfterFree = sbrk(0);
    char* const second = static_cast<char*>(std::malloc(std::size_t{1} << 20));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second), firstAt);
    EXPECT_EQ(sbrk(0), endAfterFree);
    std::free(second);

    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
        EXPECT_EQ(heap.hugeBytes, 0u);
        return;
    }
    // 3 MB asked: two whole 2 MB spans, inside the heap, marked for huge pages.
    ASSERT_NE(heap.hugeStart, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(heap.hugeStart) % kHuge, 0u);
    EXPECT_EQ(heap.hugeBytes, 2 * kHuge);
    EXPECT_LE(heap.hugeStart + heap.hugeBytes, static_cast<char*>(sbrk(0)));
    const std::string flags = FlagsOfMappingAt(heap.hugeStart);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << "flags of the span: '" << flags << "'";
}
