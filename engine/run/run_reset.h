// The per-run reset: makes a run independent of the previous one. It reaches the
// state of every floor (deck lists, the matrix code, the analyses' and the
// output's state), so it lives with the run of a deck.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <filesystem>

namespace tarvex {

template <class T> void ResetRun(SolverGlobals<T>& g);

// Removes the hidden temporaries that an earlier run of the same deck, killed
// while it wrote them, left beside its waveform file, its operating-point file
// (rawPath with ".op.raw") and its log.
void RemoveStaleRunTemporaries(const std::filesystem::path& rawPath, const std::filesystem::path& logPath);

} // namespace tarvex
