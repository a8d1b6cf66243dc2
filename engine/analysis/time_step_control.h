// What the transient and the pseudo-transient operating point use at every time
// point: the integration coefficients of the step about to be tried, the next
// step that the devices' truncation errors allow, and the ceiling that the
// shortest TXL line puts on the step; and the rounding of their first steps.
#pragma once

#include <array>

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// Sets CKTag from the method (1 trapezoidal, 2 Gear), the order, CKTdelta and
// CKTdeltaOld (entry 0 is the step being tried): order 1 is backward Euler for
// either method; trapezoidal order 2 is damped by trapdamp; Gear order 2 takes
// the two past steps. Any other method or order leaves CKTag as it is.
template <class T> void NIcomCof(CKTcircuit<T>* ckt);

// In: the step just taken; out: the next step. Every device's truncation test
// lowers a proposal of twice the step (a step may at most double), shared over
// the solver workers; a device's one-shot request (CKTstepRequest, raised to at
// least CKTdelmin and CKTminBreak) lowers it further and is consumed.
// CKTstepCeiling starts again at CKTtranMaxStep and takes the ceilings that
// devices put on the step ahead (a source's next corner): those bound the next
// step only and never count against the step just taken.
template <class T> void CKTtruncParallel(CKTcircuit<T>* ckt, double* delta);

// The delay of the shortest TXL line in whole picoseconds (at least 1), in
// seconds; 0 when the circuit has no TXL line.
template <class T> double MinLineDelay(CKTcircuit<T>* ckt);

// Factors of a first step's retries, relative to the first step, in the order tried
// (the transient and the pseudo-transient retry alike).
inline constexpr std::array<double, 12> kFirstStepRetryFactors = {10,  0.1,  100, 0.01, 1000, 0.001,
                                                                  1e4, 1e-4, 1e5, 1e-5, 1e6,  1e-6};

// x rounded to single precision, as a first step and each retry of it is.
inline double AsSingle(double x) {
    return static_cast<double>(static_cast<float>(x));
}

} // namespace tarvex
