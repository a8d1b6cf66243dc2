// Questions the floating-node check asks of the source devices.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>

namespace tarvex {

// Name of the first current-driving element at the node: an independent current
// source with a non-zero current at time zero, a VCCS output, a behavioural
// current source, then a CCCS; removed instances are skipped. Empty when none.
template <class T> std::wstring CurrentSourceAtNode(CKTcircuit<T>* ckt, std::uint32_t node);

} // namespace tarvex
