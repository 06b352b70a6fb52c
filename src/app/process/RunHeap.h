#pragma once
#include <cstddef>

namespace app {

// What ShapeRunHeap did. `huge` is the part of the heap on huge pages where
// the kernel gives them on request (empty when it cannot be set up).
struct RunHeap {
    bool shaped = false;  // large blocks come from the heap, which keeps what it got
    const char* hugeStart = nullptr;
    std::size_t hugeBytes = 0;
};

// A run builds its whole world at once: a few megabytes of small blocks, each
// first touch of a page a fault of its own (some 2 us each on our machines),
// and large file buffers in mappings of their own, faulted again for every
// file. Called at the start of a run, before any thread and with little on
// the heap: large blocks then come from the heap and are reused, the heap
// grows in large steps and keeps them, and its next `reach` bytes (rounded up
// to 2 MB) ask for huge pages, one fault per 2 MB. Nothing under a
// sanitizer, whose allocator is its own.
RunHeap ShapeRunHeap(std::size_t reach = std::size_t{4} << 20);

}  // namespace app
