// The transient's table of pending breakpoints (CKTbreaks, ascending): the
// times at which some source has a corner and on which the transient lands.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

namespace tarvex {

// Inserts t; a time before the present one only logs "Breakpoint in the past!",
// and of two breakpoints closer than CKTminBreak the earlier one stays.
template <class T> void AddBreakpoint(CKTcircuit<T>* circuit, double t);

} // namespace tarvex
