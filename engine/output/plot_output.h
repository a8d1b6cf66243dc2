// Waveform writer entries used outside the output code.
#pragma once

#include "engine/core/solver_state_fwd.h"

namespace tarvex {

// Writes the pending waveform window of the current plot to the raw file.
template <class T> void PlotWindowFlush(SolverGlobals<T>& g);
// Empties the list of output-vector records.
void ClearPlotVectors(SolverGlobalsCommon& g);

} // namespace tarvex
