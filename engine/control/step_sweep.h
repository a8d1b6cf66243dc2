// The value lists of a .step job and the order of its passes. After the set-up
// every dimension in use is a list of at least two values; the passes then walk
// the lists like an odometer whose fastest wheel is the first dimension.
#pragma once

#include "engine/control/step_job.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>

namespace tarvex {

// Turns every dimension's range into its list of values and checks the lists;
// returns the number of passes (the product of the list lengths), 0 without a
// job. Fix-ups are logged; a dimension that cannot be swept raises TarvexError.
template <class T> std::uint32_t StepSweepSetup(SolverGlobals<T>& g, StepJob<T>* job);

// Makes the first dimension of the run's .step job ascend (its passes run from
// the lowest value up); the other dimensions keep their order.
template <class T> void NormalizeFirstStepSweep(SolverGlobals<T>& g);

// Moves to the next combination of values and returns true; false, with every
// index back at 0, when the current one was the last (or there is nothing to step).
template <class T> bool StepAdvance(StepJob<T>* job);

// How messages name dimension d: "param r", "temp", "vin", "npn 2n2222(bf)".
template <class T> std::wstring StepDimensionLabel(const StepJob<T>* job, int d);

} // namespace tarvex
