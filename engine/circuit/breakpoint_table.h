// The transient's table of pending breakpoints (CKTbreaks, ascending): the
// times at which some source has a corner and on which the transient lands;
// and the list of breakpoints it reached (CKTpassedBreaks), which the waveform
// point compression keeps the points beside.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

namespace tarvex {

// Inserts t; a time before the present one only logs "Breakpoint in the past!",
// and of two breakpoints closer than CKTminBreak the earlier one stays.
template <class T> void AddBreakpoint(CKTcircuit<T>* circuit, double t);

// Drops the first pending breakpoint. The table keeps two entries: with two or
// fewer the second moves to the front and CKTfinalTime follows it.
template <class T> void CKTclrBreak(CKTcircuit<T>* circuit);

// Remembers the first pending breakpoint as reached (once).
template <class T> void RecordPassedBreak(CKTcircuit<T>* circuit);

// Whether a reached breakpoint lies closer to t than 2 x CKTdelmin. The reached
// breakpoints before the one that decides are forgotten: the queries move forward
// in time.
template <class T> bool IsNearBreakpoint(CKTcircuit<T>* circuit, double t);

} // namespace tarvex
