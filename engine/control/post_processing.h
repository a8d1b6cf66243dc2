// The post-processing of a waveform file after the analysis: Fourier analysis
// of the .four cards and evaluation of the .meas statements.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <filesystem>

namespace tarvex {

template <class T> void DoFourierCommands(const std::filesystem::path& raw, SolverGlobals<T>& g);
template <class T> void DoMeasureCommands(const std::filesystem::path& raw, SolverGlobals<T>& g);

} // namespace tarvex
