// Running the analysis of the current task of a parsed circuit.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// Runs the current task's job; a failed analysis raises "Analysis Failed" with
// the reason, a cancelled one raises an empty message.
template <class T> void RunAnalysis(CKTcircuit<T>* ckt);

} // namespace tarvex
