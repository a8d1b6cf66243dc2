// The table of band-limited white noise behind the FRA stimulus fra(): uniform
// random samples from the portable three-generator Ran1, transformed,
// cleared above the band n / (2 oversample), lifted where a bin is far below the
// mean magnitude, and transformed back; the real parts are the table.
#pragma once

#include "engine/core/solver_traits.h"

#include <cstdint>
#include <vector>

namespace tarvex {

// The state of Ran1: three linear congruential generators and the 97-entry
// shuffle table they fill.
struct Ran1State {
    std::int64_t ix1 = 0;
    std::int64_t ix2 = 0;
    std::int64_t ix3 = 0;
    float table[97] = {};
    bool initialized = false;
};

// A uniform value in [0, 1). A negative seed, or the first call on the state,
// initialises the generators from the seed; any other seed continues the sequence.
float Ran1(Ran1State& state, int seed);

// Fills `table` with n samples for the seed x (|x| truncated toward zero);
// the same x and n always give the same table. An oversample of 0 clears every bin.
// The number type chooses the transform's twiddle factors only.
template <class T>
void WhiteNoiseTable(std::vector<double>& table, std::uint64_t n, std::uint64_t oversample, double x);

} // namespace tarvex
