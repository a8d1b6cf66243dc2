// The .nodeset and .ic node values of a circuit, prepared for its analysis.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// Loads the .nodeset and then the .ic values into `rhs` (the .ic value wins on a
// node with both), makes each such node's diagonal element, marks a circuit with
// node sets in CKToptFlags (0x10), and with MODEUIC lets every device type that
// has models take its own initial conditions. The matrix must exist.
template <class T> void CKTic(CKTcircuit<T>* ckt);

} // namespace tarvex
