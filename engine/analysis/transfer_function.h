// The transfer-function analysis (.tf): at the operating point, the small-signal
// DC gain from an input source to an output (a node voltage or a source
// current), the input impedance seen by the input source and the output
// impedance at the output, written as one point of three values.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

// The descriptor's analysis function. 0 when done; a nonzero code of the
// operating point or of the small-signal factorisation is returned as it is.
// Raises TarvexError when the input source is not in the circuit or is a
// voltage source with a series resistance.
template <class T> std::uint32_t TFanalysis(CKTcircuit<T>* ckt);

} // namespace tarvex
