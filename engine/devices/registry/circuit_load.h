// The device load of one Newton iteration and the device shares of the parallel
// passes: the load (each gathered type's parallel-load slot), the truncation
// error and the convergence test (the slots of every gathered type), each
// worker taking its contiguous block of the pairs (WorkerPairRange).
#pragma once

#include "engine/circuit/node_table.h"
#include "engine/devices/registry/registry_state_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> struct SolverWorker;
template <class T> struct MatrixFrame;

// The share of one worker in a pass of mode 2, 3 or 4 (the pass mode of its state).
template <class T> void DevicePassShare(SolverWorker<T>& worker);

// Clears the right-hand side and the matrix, then loads, in this order: the
// pre-load evaluations, the serial loads, the diagonal conductance of the
// operating-point strategies, the node shunts, gshunt and the nodeset pull, the
// parallel load with its deferred stamps and the Mextram stamping pass after it
// (the .ic conductances of CKTicLoad join the serial part in the operating-point
// modes); in the DC modes it finally forces the .nodeset (initial-junction and
// initial-fix iterations) and .ic (transient operating point) nodes to their values.
template <class T> void CKTload(CKTcircuit<T>* circuit);

// The .ic conditions of the operating point: kIcConductance from every listed
// node to ground (opStamps, whose values are the conductance times the node's
// .ic voltage) and across every listed node pair (opStampPairs, skipped while
// one of its four elements is missing), each with the current source that
// pulls the node or pair to its value. CKTload runs it in the operating-point
// modes (MODEDCOP, MODETRANOP).
inline constexpr double kIcConductance = 500.0;
template <class T> void CKTicLoad(CKTcircuit<T>* circuit);

// Zeroes the existing elements between `node` and every other node of the table
// that is not a branch current; true when an element couples it to a branch current.
template <class T>
bool CKTnodeCoupling(MatrixFrame<T>& matrix, const CKTnodeTable<T>& nodes, const CKTnode<T>& node);

// The largest live-instance count over the device types of the parallel load;
// the run caps its thread count with it.
template <class T> std::uint32_t SolverThreadCount(CKTcircuit<T>* circuit);

} // namespace tarvex
