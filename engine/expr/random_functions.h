// Random numbers of two kinds. The behavioral rows rand, random and white are
// deterministic functions of their argument (a hash of its integer part through
// a fixed byte table), so a waveform built from them is the same at every
// evaluation of a time point. The deck-time functions flat, gauss and mc draw
// from the C library generator for Monte Carlo parameter variation.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_state_fwd.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// The fixed byte table behind HashRandom; its length M satisfies M^5 < 2^64.
constexpr std::size_t RandomByteTableSize = 1021;
extern const std::array<std::uint8_t, RandomByteTableSize> RandomByteTable;

// A value in [0, 1) that depends only on the integer n; 0.5 for n = 0.
double HashRandomIndex(std::uint64_t n);
// The rand row: the hash of x truncated to an unsigned 64-bit integer (x < 1 and NaN give 0.5).
double HashRandom(double x);

template <class T> RealOf<T> PTrand(RealOf<T> x);
// The staircase smoothed by short cubic transitions around the half-integers; in [0, 1).
template <class T> RealOf<T> PTrandom(RealOf<T> x);
// Blended between neighbouring values everywhere and centred on 0; in [-0.5, 0.5).
template <class T> RealOf<T> PTwhite(RealOf<T> x);

// One standard normal deviate by the polar method; the second deviate of each pair
// is kept in the solver state and returned by the next call.
double GaussianDeviate(ExprCommonState& g);
double DeckFlat(double x);                          // uniform in [-x, x]
double DeckGauss(ExprCommonState& g, double x); // normal with standard deviation x
double DeckMc(double x, double tolerance);          // uniform in [x - x*tol, x + x*tol]

} // namespace tarvex
