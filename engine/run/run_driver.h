// The run driver of one pass: the analysis of the parsed circuit and the
// post-processing of its waveform file.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <filesystem>
#include <string_view>

namespace tarvex {

class SolverGlobalsCommon;

// Refuses a pass without circuit or analysis card, runs the analysis, closes the
// waveform file and post-processes it (.four, .meas once per run, fast access).
template <class T> void RunAnalysisAndPostProcess(SolverGlobals<T>& g, const std::filesystem::path& raw);

// A card of the current circuit's deck begins with ".four" (any case).
template <class T> bool DeckHasFourierCard(SolverGlobals<T>& g);

// Converts the waveform file in place to the fast-access layout. A file the
// layout does not suit (already converted, too small, ASCII, complex) is logged
// and kept as written; any other failure raises "Trouble converting ..." with
// the reason, the file left as the analysis wrote it.
void convertRawfileToFastAccess(SolverGlobalsCommon& g, const std::filesystem::path& raw);

// Formats a message with two texts and writes it to the run log in every pass.
void LogWriteFormat2(SolverGlobalsCommon& g, std::wstring_view format, std::wstring_view a, std::wstring_view b);

} // namespace tarvex
