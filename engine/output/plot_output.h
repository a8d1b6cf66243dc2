// Waveform writer entries used outside the output code.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>

namespace tarvex {

// Releases the waveform window's buffers and clears writer-busy (the end of a
// plot and of a run).
template <class T> void PlotWindowFlush(SolverGlobals<T>& g);
// Empties the list of output-vector records.
void ClearPlotVectors(SolverGlobalsCommon& g);
// True for "#" followed by exactly one of the device-internal node suffixes
// (collector, base, ... e1) or by "hi"/"lo" and one or more digits.
// Appends the names of a list, in list order, to the .save name list of the
// state; one leading and one trailing double quote are removed from each name.

} // namespace tarvex
