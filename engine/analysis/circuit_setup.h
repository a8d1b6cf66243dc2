// Turning a parsed circuit into one an analysis can solve: reference node,
// matrix, device set-ups, node conditions, topology checks, removal of dangling
// devices, the gathered device work and the state vectors.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

// Runs once per circuit and step (a second call raises internal error 81 until
// the run loop clears setupDone). Refuses a circuit with no terminal on ground
// before any matrix exists; errors of the device set-ups and of the topology
// checks pass through unchanged.
template <class T> void CKTsetup(CKTcircuit<T>* ckt);

// The .nodeset and .ic values that were recorded by name because no element had
// used the node yet: each goes to the first node record of exactly that name,
// or is logged as unknown and ignored.
template <class T> void CKTresolveNamedConditions(CKTcircuit<T>* ckt);

} // namespace tarvex
