// The allocation count of the tests that hot paths allocate nothing. The
// replaced global operator new that feeds it lives in allocation_counter.h,
// which exactly one file of a test program includes; further files of the same
// program include this header alone.
#pragma once

#include <atomic>

namespace tarvex::test_support {

inline std::atomic<bool> g_countAllocations{false};
inline std::atomic<long> g_allocations{0};

// The allocations made by `run`, on any thread.
template <class Fn> long AllocationsDuring(Fn&& run) {
    g_allocations = 0;
    g_countAllocations = true;
    run();
    g_countAllocations = false;
    return g_allocations.load();
}

} // namespace tarvex::test_support
