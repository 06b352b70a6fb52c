#pragma once
#include <cstdint>

// Heap allocations made through the global operator new since the start of
// the benchmark binary (its replacement lives in AllocationCounter.cpp).
uint64_t AllocationCount();
