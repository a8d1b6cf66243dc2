// The frequency points of an AC and a noise job, built once from the card's
// sweep (start, stop, kind and count) when the card is read.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> class ACAN;
template <class T> class NOISEAN;

// Fills ACfreqList and leaves the job a list sweep (ACstepType 4) whose start and
// stop are its first and last points; returns the number of points. Counts that
// would make more than 262141 points are lowered, with a line in the run log.
template <class T> std::int64_t ACfreqSetup(ACAN<T>& job, SolverGlobals<T>& g);
// The same for a noise job (NfreqList); a negative count is refused.
template <class T> std::int64_t NOISEfreqSetup(NOISEAN<T>& job, SolverGlobals<T>& g);

} // namespace tarvex
