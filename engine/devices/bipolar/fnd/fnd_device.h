// The Fowler-Nordheim diode's operations.
#pragma once

#include "engine/devices/bipolar/fnd/fnd_records.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// The "F-N Diodes" section of the operating-point listing.
template <class T> void FNDprintOp(CKTcircuit<T>* circuit);

} // namespace tarvex
