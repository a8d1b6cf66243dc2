// Piecewise-linear source values: the set-up checks and clean-up of a PWL list
// (times and values alternating, time first), its evaluation with a moving
// cursor, the breakpoints it posts and the step ceiling it imposes. A cursor is
// the index of a (time, value) pair; lastPair is the index of the final pair.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarvex {

// Value at time t: the end values outside the list, straight segments inside.
// The cursor moves from its last position, so a monotonic sweep costs O(1) per call.
template <class T>
RealOf<T> PWLvalueAt(const RealOf<T>* list, std::size_t lastPair, std::size_t* cursor, RealOf<T> t);

// The next corner after t (spacing minBreak); false when none is due.
template <class T>
bool PWLnextBreakpoint(const RealOf<T>* list, std::size_t lastPair, std::size_t* cursor, RealOf<T> t,
                       RealOf<T> minBreak, RealOf<T>* at);

// 3% of the list's span while 0 < t < lastTime, when that exceeds 10 delmin.
template <class T> bool PWLstepCeiling(RealOf<T> lastTime, RealOf<T> t, RealOf<T> delmin, RealOf<T>* ceiling);


// Set-up checks: not empty, an even count, no time after the next one.
template <class T> void CheckPWLPoints(std::wstring_view displayName, const std::vector<RealOf<T>>& list);

// Pairs of equal time become one pair at the mean value; inner pairs of a run
// of three or more equal values are removed, each run logged unless quiet.
template <class T>
void CleanPWLPoints(SolverGlobalsCommon& g, std::wstring_view displayName, std::vector<RealOf<T>>& list,
                    bool quiet);

} // namespace tarvex
