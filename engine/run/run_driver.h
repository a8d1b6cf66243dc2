// The run driver of one pass: the analysis of the parsed circuit and the
// post-processing of its waveform file.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <filesystem>

namespace tarvex {

// Refuses a pass without circuit or analysis card, runs the analysis, closes the
// waveform file and post-processes it.
template <class T> void RunAnalysisAndPostProcess(SolverGlobals<T>& g, const std::filesystem::path& raw);

} // namespace tarvex
