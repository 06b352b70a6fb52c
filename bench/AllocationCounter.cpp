// The allocation counter replaces the global allocator; GCC cannot see that
// new and delete below are a matched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
// Per thread, without a locked add: what is counted is the frame thread's
// own allocations, and the count should not cost what it measures.
thread_local uint64_t g_allocations = 0;
}

uint64_t AllocationCount() { return g_allocations; }

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
