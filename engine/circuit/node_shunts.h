// Services per node that are not devices: the capacitors that the options cshunt
// and cshuntintern put from every voltage node to ground (optionally in series
// with rsercshunt), the pull of .nodeset nodes and node pairs toward their values
// through the circuit's nodeset conductance, and the node name lists that the
// analyses start their output lists with.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

template <class T> struct MatrixFrame;
template <class T> struct CKTnode;

// True when the name's part from its last '#' names a device-internal node.
bool IsInternalNodeName(const wchar_t* name, std::size_t length);

// A voltage node whose shunt capacitance (cshuntintern for internal nodes,
// cshunt otherwise) is nonzero.
template <class T> bool NodeShuntApplies(const CKTcircuit<T>* circuit, const CKTnode<T>& node);
// Rebuilds the shunt list after the device set-ups; each shunt takes 2 state
// slots from *stateCount, 4 when rsercshunt > 0.
template <class T> void NodeShuntSetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
// The companion model of every shunt in transient and AC modes; at the
// transient's operating point only the charge is stored.
template <class T> void NodeShuntLoad(CKTcircuit<T>* circuit);
// jwC on every shunt's diagonal element (the series resistance plays no part).
template <class T> void NodeShuntAcLoad(CKTcircuit<T>* circuit);
// Lowers *timestep to the truncation-error bound of every shunt's charge.
template <class T> void NodeShuntTruncError(CKTcircuit<T>* circuit, double* timestep);

// Rebuilds the list of voltage nodes that carry a .nodeset value.
template <class T> void NodesetSetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit);
// Ties each .nodeset node and node pair to its value (times sourceFactor)
// through the nodeset conductance; nothing while that conductance is 0.
template <class T> void NodesetLoad(CKTcircuit<T>* circuit);

// The names of all nodes but ground, in node-table order.
template <class T> void CKTnames(std::vector<std::wstring>& names, CKTcircuit<T>* circuit);

} // namespace tarvex
