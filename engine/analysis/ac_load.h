// The complex small-signal load of every AC solve (AC, noise, transfer function,
// two-port): clears both right-hand sides and the matrix, then stamps every device.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// Returns a status that its callers do not examine.
template <class T> int CKTacLoad(CKTcircuit<T>& circuit);

} // namespace tarvex
