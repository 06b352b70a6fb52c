#pragma once
#include <cstdint>

// Heap allocations the calling thread made through the global operator new since
// it started (the replacement lives in AllocationCounter.cpp).
uint64_t AllocationCount();
