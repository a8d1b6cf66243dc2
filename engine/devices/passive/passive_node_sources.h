// Questions the floating-node check and the circuit check ask of the source devices.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>

namespace tarvex {

// Name of the first current-driving element at the node, asked kind by kind: an
// independent current source that drives a current, a VCCS output, a
// current-type behavioural source, then a CCCS; removed instances are skipped
// and an empty name passes the question on. Empty when none.
template <class T> std::wstring CurrentSourceAtNode(CKTcircuit<T>* ckt, std::uint32_t node);

// Name of the first live CCCS (F) whose first or second terminal is the node; empty when none.
template <class T> std::wstring CCCSnameAtNode(CKTcircuit<T>* ckt, std::uint32_t node);

} // namespace tarvex
