#include "engine/circuit/constant_loads.h"

#include <atomic>

namespace tarvex {

namespace {
// Starts at 1: a kept set taken at 0 is none.
std::atomic<std::uint64_t> gEpoch{1};
} // namespace

std::uint64_t ConstantLoadEpoch() { return gEpoch.load(std::memory_order_relaxed); }

void ChangeConstantLoads() { gEpoch.fetch_add(1, std::memory_order_relaxed); }

} // namespace tarvex
