// The node-level .ic and .nodeset conditions turned into matrix element
// addresses once the matrix exists: .ic nodes get the conductance stamps that
// CKTicLoad applies during operating-point solutions, and the V(a,b) conditions
// get their numbers and four elements.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// With ground as the reference, every voltage node with a .ic value becomes one
// opStamps entry (its diagonal element and kIcConductance times the value).
// With another node as the reference, each such node's condition moves to the
// pair list as V(node, "0"), relative to the former ground, and the node loses
// its .ic mark. Then each V(a,b) of icNodePairs and nodesetPairs is looked up
// by name: both known, it gets the numbers and the elements (a,a), (a,b),
// (b,a), (b,b) (for .ic in the opStampPairs entry of the same index); a pair
// with an unknown node is logged as a notice and left without elements.
template <class T> void CKTsetupNodeConditions(CKTcircuit<T>* ckt);

} // namespace tarvex
