// What the waveform writer needs to know of a DC sweep: the plot's name, and
// whether the sweep is nested, in which case its plot is a stepped one (one pass
// of the innermost sweep per step) and the sweep writes its own step lines.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string_view>

namespace tarvex {

inline constexpr std::wstring_view kDcSweepName = L"DC transfer characteristic";

// True when the circuit's current job is a DC sweep over more than one quantity.
template <class T> bool DCsweepIsNested(const CKTcircuit<T>* ckt);

} // namespace tarvex
