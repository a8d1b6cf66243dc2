// The truncation test's shortcut, inline for the devices' truncation slots: while
// a pass is armed (TruncationPassScope), most charges are found at or above their
// limit by multiplying with the pass's constants, and only the others go on to
// the exact bound.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_steps.h"
#include "engine/core/solver_traits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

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
template <class T> [[gnu::always_inline]] inline bool SurelyAtLimit(std::size_t q, const CKTcircuit<T>* circuit,
                                                                    RealOf<T> limit) {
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

// CKTterr after its shortcut: lowers *timestep to the exact bound of the charge at qcap.
template <class T> void CKTterrExact(int qcap, CKTcircuit<T>* circuit, double* timestep);

// CKTterr with its shortcut inline: the same steps in the same order.
template <class T>
[[gnu::always_inline]] inline void CKTterrInline(int qcap, CKTcircuit<T>* circuit, double* timestep) {
    if (SurelyAtLimit(static_cast<std::size_t>(qcap), circuit, RealOf<T>(*timestep))) return;
    CKTterrExact(qcap, circuit, timestep);
}

} // namespace tarvex
