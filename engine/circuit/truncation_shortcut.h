// The truncation test's shortcut, inline for the devices' truncation slots: while
// a pass is armed (TruncationPassScope), most charges are found at or above their
// limit by multiplying with the pass's constants, and only the others go on to
// the exact bound.
#pragma once

#include "engine/core/cpu_clones.h"
#include "engine/core/force_inline.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_steps.h"
#include "engine/core/solver_traits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the toolchain builds single functions for AVX2 and the program can ask
// the processor for it at run time, double-precision truncation blocks take
// their charges four at a time (SurelyAtLimitFour).
#if TARVEX_CPU_DISPATCH
#define TARVEX_TRUNCATION_FOUR_LANES 1
#include <immintrin.h>
#else
#define TARVEX_TRUNCATION_FOUR_LANES 0
#endif

namespace tarvex {

// Whether the order-2 bound of the charge at q is sure to come out at or above
// `limit`: the exact bound then returns the limit as well, and its divisions
// are not needed.
//
// The divided differences are taken by multiplying with the pass's reciprocal
// steps. Each differs from the divided one by a few roundings of the terms it
// is made of; `spread`, the same differences taken over absolute values,
// bounds those terms, so that the magnitude found plus 64 roundings of the
// spread (and what underflow can move) is never below the magnitude the
// divisions give. The tolerance side is taken some roundings low and the error
// side some roundings high: where this says yes, the exact test says yes. It
// says no on a NaN current, a spread too large to divide safely or a tolerance
// near underflow. A NaN charge or leading difference it passes over as the
// exact test does (std::max keeps its first operand when the second is NaN).
template <class T>
TARVEX_FORCE_INLINE inline bool SurelyAtLimit(std::size_t q, const CKTcircuit<T>* circuit, RealOf<T> limit) {
    using R = RealOf<T>;
    const TruncationSteps<R>& k = circuit->truncationSteps;
    if (!k.armed) return false;
    const auto& states = circuit->states;
    const R x0 = states[0][q], x1 = states[1][q], x2 = states[2][q];
    const R d0 = (x0 - x1) * k.step0;
    const R d1 = (x1 - x2) * k.step1;
    const R d2 = (x2 - states[3][q]) * k.step2;
    const R leading = ((d0 - d1) * k.span0 - (d1 - d2) * k.span1) * k.span2;
    const R m1 = std::abs(d1);
    const R spread = ((std::abs(d0) + m1) * k.span0 + (m1 + std::abs(d2)) * k.span1) * k.span2;
    constexpr R kHuge = std::numeric_limits<R>::max() / 64;
    if (!(spread <= kHuge)) return false;
    constexpr R kSlack = 32 * std::numeric_limits<R>::epsilon(); // 64 roundings
    const R bound = std::abs(leading) + kSlack * spread + k.underflow;
    const R current = std::max(std::abs(states[0][q + 1]), std::abs(states[1][q + 1]));
    const R charge = std::max(std::abs(x0), std::abs(x1));
    const R tolerance = std::max(k.currentScale * current + k.currentFloor, k.chargeScale * charge);
    const R error = limit * limit * std::max(k.floorReach, k.leadReach * bound);
    // Far above every underflow, so that the roundings above are relative ones.
    constexpr R kFloor = R(0x1p-900);
    return tolerance >= std::max(error, kFloor);
}

// SurelyAtLimit for the charges at qa and qb at once: bit 0 of the result for
// qa, bit 1 for qb. In double precision the two take the two lanes of one SSE2
// register, each lane the very operations of the scalar test (std::max(a, b),
// which keeps a unless a < b, is _mm_max_pd(b, a)); elsewhere the scalar test
// runs twice.
template <class T>
TARVEX_FORCE_INLINE inline unsigned SurelyAtLimitBoth(std::size_t qa, std::size_t qb,
                                                      const CKTcircuit<T>* circuit, RealOf<T> limit) {
    using R = RealOf<T>;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<R, double>) {
        const TruncationSteps<R>& k = circuit->truncationSteps;
        if (!k.armed) return 0;
        const auto& states = circuit->states;
        const auto both = [&](const std::vector<R>& v, std::size_t offset) {
            return _mm_set_pd(v[qb + offset], v[qa + offset]);
        };
        using S = TruncationSteps<R>;
        const auto all = [](R x) { return _mm_set1_pd(x); };
        const auto pass = [&](typename S::Twice i) { return _mm_load_pd(k.twice[i]); };
        const __m128d signBit = all(-0.0);
        const auto abs = [&](__m128d x) { return _mm_andnot_pd(signBit, x); };
        const auto max = [](__m128d a, __m128d b) { return _mm_max_pd(b, a); }; // std::max(a, b)
        const __m128d x0 = both(states[0], 0), x1 = both(states[1], 0), x2 = both(states[2], 0);
        const __m128d d0 = _mm_mul_pd(_mm_sub_pd(x0, x1), pass(S::kStep0));
        const __m128d d1 = _mm_mul_pd(_mm_sub_pd(x1, x2), pass(S::kStep1));
        const __m128d d2 = _mm_mul_pd(_mm_sub_pd(x2, both(states[3], 0)), pass(S::kStep2));
        const __m128d leading = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(_mm_sub_pd(d0, d1), pass(S::kSpan0)),
                                                      _mm_mul_pd(_mm_sub_pd(d1, d2), pass(S::kSpan1))),
                                           pass(S::kSpan2));
        const __m128d m1 = abs(d1);
        const __m128d spread = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(abs(d0), m1), pass(S::kSpan0)),
                                                     _mm_mul_pd(_mm_add_pd(m1, abs(d2)), pass(S::kSpan1))),
                                          pass(S::kSpan2));
        constexpr R kHuge = std::numeric_limits<R>::max() / 64;
        const __m128d finite = _mm_cmple_pd(spread, all(kHuge)); // false on NaN, as !(spread <= kHuge)
        constexpr R kSlack = 32 * std::numeric_limits<R>::epsilon();
        const __m128d bound =
            _mm_add_pd(_mm_add_pd(abs(leading), _mm_mul_pd(all(kSlack), spread)), pass(S::kUnderflow));
        const __m128d current = max(abs(both(states[0], 1)), abs(both(states[1], 1)));
        const __m128d charge = max(abs(x0), abs(x1));
        const __m128d tolerance =
            max(_mm_add_pd(_mm_mul_pd(pass(S::kCurrentScale), current), pass(S::kCurrentFloor)),
                _mm_mul_pd(pass(S::kChargeScale), charge));
        const __m128d error =
            _mm_mul_pd(all(limit * limit), max(pass(S::kFloorReach), _mm_mul_pd(pass(S::kLeadReach), bound)));
        constexpr R kFloor = R(0x1p-900);
        const __m128d sure = _mm_and_pd(finite, _mm_cmpge_pd(tolerance, max(error, all(kFloor))));
        return static_cast<unsigned>(_mm_movemask_pd(sure));
    }
#endif
    return static_cast<unsigned>(SurelyAtLimit(qa, circuit, limit)) |
           static_cast<unsigned>(SurelyAtLimit(qb, circuit, limit)) << 1;
}

#if TARVEX_TRUNCATION_FOUR_LANES
// The AVX operations of the four-lane test (a lambda would not take the
// function's target).
namespace four_lanes {
#define TARVEX_FOUR_LANES_OP [[gnu::target("avx2"), gnu::always_inline]] inline
TARVEX_FOUR_LANES_OP __m256d At(const double* v, const std::size_t (&q)[4], std::size_t offset) {
    return _mm256_set_pd(v[q[3] + offset], v[q[2] + offset], v[q[1] + offset], v[q[0] + offset]);
}
TARVEX_FOUR_LANES_OP __m256d All(double x) {
    return _mm256_set1_pd(x);
}
TARVEX_FOUR_LANES_OP __m256d Abs(__m256d x) {
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
}
// std::max(a, b), which keeps a unless a < b.
TARVEX_FOUR_LANES_OP __m256d Max(__m256d a, __m256d b) {
    return _mm256_max_pd(b, a);
}
TARVEX_FOUR_LANES_OP __m256d Mul(__m256d a, __m256d b) {
    return _mm256_mul_pd(a, b);
}
TARVEX_FOUR_LANES_OP __m256d Add(__m256d a, __m256d b) {
    return _mm256_add_pd(a, b);
}
TARVEX_FOUR_LANES_OP __m256d Sub(__m256d a, __m256d b) {
    return _mm256_sub_pd(a, b);
}
} // namespace four_lanes

// SurelyAtLimit of the double-precision charges at q[0..3] at once, bit i of
// the result for q[i], in an armed pass whose state vectors 0 to 3 start at
// states[0..3]: each lane of one AVX register runs the very operations of the
// scalar test, as SurelyAtLimitBoth's two do. Only for code built for AVX2,
// which its callers run after asking the processor.
TARVEX_FOUR_LANES_OP unsigned SurelyAtLimitFour(const std::size_t (&q)[4], const double* const (&states)[4],
                                                const TruncationSteps<double>& k, double limit) {
    using namespace four_lanes;
    const __m256d x0 = At(states[0], q, 0), x1 = At(states[1], q, 0), x2 = At(states[2], q, 0);
    const __m256d d0 = Mul(Sub(x0, x1), All(k.step0));
    const __m256d d1 = Mul(Sub(x1, x2), All(k.step1));
    const __m256d d2 = Mul(Sub(x2, At(states[3], q, 0)), All(k.step2));
    const __m256d leading =
        Mul(Sub(Mul(Sub(d0, d1), All(k.span0)), Mul(Sub(d1, d2), All(k.span1))), All(k.span2));
    const __m256d m1 = Abs(d1);
    const __m256d spread =
        Mul(Add(Mul(Add(Abs(d0), m1), All(k.span0)), Mul(Add(m1, Abs(d2)), All(k.span1))), All(k.span2));
    constexpr double kHuge = std::numeric_limits<double>::max() / 64;
    const __m256d finite = _mm256_cmp_pd(spread, All(kHuge), _CMP_LE_OS); // false on NaN
    constexpr double kSlack = 32 * std::numeric_limits<double>::epsilon();
    const __m256d bound = Add(Add(Abs(leading), Mul(All(kSlack), spread)), All(k.underflow));
    const __m256d current = Max(Abs(At(states[0], q, 1)), Abs(At(states[1], q, 1)));
    const __m256d charge = Max(Abs(x0), Abs(x1));
    const __m256d tolerance =
        Max(Add(Mul(All(k.currentScale), current), All(k.currentFloor)), Mul(All(k.chargeScale), charge));
    const __m256d error = Mul(All(limit * limit), Max(All(k.floorReach), Mul(All(k.leadReach), bound)));
    constexpr double kFloor = 0x1p-900;
    const __m256d sure = _mm256_and_pd(finite, _mm256_cmp_pd(tolerance, Max(error, All(kFloor)), _CMP_GE_OS));
    return static_cast<unsigned>(_mm256_movemask_pd(sure));
}
#undef TARVEX_FOUR_LANES_OP
#endif

// CKTterr after its shortcut: lowers *timestep to the exact bound of the charge at qcap.
template <class T> void CKTterrExact(int qcap, CKTcircuit<T>* circuit, double* timestep);

// CKTterr with its shortcut inline: the same steps in the same order.
template <class T>
TARVEX_FORCE_INLINE inline void CKTterrInline(int qcap, CKTcircuit<T>* circuit, double* timestep) {
    if (SurelyAtLimit(static_cast<std::size_t>(qcap), circuit, RealOf<T>(*timestep))) return;
    CKTterrExact(qcap, circuit, timestep);
}

// CKTterr of the charges at qa and then qb, their shortcuts taken together at the
// first limit. The step comes out the same as from the two calls in turn: a
// charge the shortcut passes at a limit the exact test leaves alone at that
// limit and at every lower one (its early exit only comes sooner, and the bound
// it computes does not depend on the limit), and the exact test after a failed
// shortcut gives what the shortcut and the exact test give together.
template <class T>
TARVEX_FORCE_INLINE inline void CKTterrInlineBoth(int qa, int qb, CKTcircuit<T>* circuit, double* timestep) {
    const unsigned sure = SurelyAtLimitBoth(static_cast<std::size_t>(qa), static_cast<std::size_t>(qb), circuit,
                                            RealOf<T>(*timestep));
    if (!(sure & 1u)) CKTterrExact(qa, circuit, timestep);
    if (!(sure & 2u)) CKTterrExact(qb, circuit, timestep);
}

#if TARVEX_TRUNCATION_FOUR_LANES
// CKTterr of the double-precision charges q[0..waiting-1] (1 to 4 of them) in an
// armed pass: the shortcut of all four lanes at once, then the exact test of
// those it did not pass, in turn. The step comes out the same as from the tests
// in turn, for the reason CKTterrInlineBoth gives. The lanes left over take the
// last charge again; only the waiting ones count. Only for code built for AVX2.
template <class T>
[[gnu::target("avx2"), gnu::always_inline]] inline void CKTterrFour(std::size_t (&q)[4], unsigned waiting,
                                                                    const double* const (&states)[4],
                                                                    CKTcircuit<T>* circuit, double* step) {
    for (unsigned lane = waiting; lane < 4; ++lane)
        q[lane] = q[waiting - 1];
    const unsigned sure = SurelyAtLimitFour(q, states, circuit->truncationSteps, *step);
    const unsigned lanes = (1u << waiting) - 1u;
    if ((sure & lanes) == lanes) return; // each of them passed
    for (unsigned lane = 0; lane < waiting; ++lane)
        if (!(sure & (1u << lane))) CKTterrExact(static_cast<int>(q[lane]), circuit, step);
}
#endif

} // namespace tarvex
