// Waveform writer entries used outside the output code.
#pragma once

#include "engine/core/solver_state_fwd.h"

namespace tarvex {

struct WordNode;

// Writes the pending waveform window of the current plot to the raw file.
template <class T> void PlotWindowFlush(SolverGlobals<T>& g);
// Empties the list of output-vector records.
void ClearPlotVectors(SolverGlobalsCommon& g);
// Appends the names of a list, in list order, to the .save name list of the
// state; one leading and one trailing double quote are removed from each name.
void SaveListAdd(SolverGlobalsCommon& g, WordNode* list);

} // namespace tarvex
