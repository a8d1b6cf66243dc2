// The DC operating point and the routines that serve it.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

// 0 found; 9 not found; 12 halted; 1 found by the pseudo-transient whose node-set
// release failed. The solution is left in `rhs`/CKTrhsOld.
template <class T> int CKTop(CKTcircuit<T>* ckt, unsigned firstMode, unsigned continueMode, int iterlim);

// The .op analysis.
template <class T> std::uint32_t OPan(CKTcircuit<T>* ckt);

} // namespace tarvex
