// Turning a parsed circuit into one an analysis can solve: reference node,
// matrix, device set-ups, node conditions, topology checks, removal of dangling
// devices, the gathered device work and the state vectors.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> void CKTsetup(CKTcircuit<T>* ckt);

} // namespace tarvex
