// The noise analysis: at each frequency of the job's list, the gain from the
// input source to the output, the noise density every noisy device puts on the
// output, their total ("onoise") and that total referred to the input
// ("inoise"), one real point per frequency in the noise plot. One factorisation
// per point serves both the gain solve and the adjoint solve that gives the
// transfer from every node pair to the output.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

struct Ndata;
template <class T> struct RunDesc;

// The descriptor's analysis function: 0, the operating point's code when none
// is found, or the matrix code of the failing frequency. Statement errors
// raise TarvexError.
template <class T> std::uint32_t NOISEan(CKTcircuit<T>* ckt);

// Operation 1 collects the output names (device noise sources, then "onoise"
// and "inoise"), 2 computes and writes one point at data->freq, 3 closes the
// plot. `plot` is the noise plot (null for operation 1).
template <class T> void NoiseOutput(CKTcircuit<T>* ckt, int operation, Ndata* data, RunDesc<T>* plot);

} // namespace tarvex
