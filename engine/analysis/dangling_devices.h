// Removal of two-terminal devices that hang on a node no other terminal
// touches: such a node carries no current, and its row would only make the
// matrix harder to solve. The removal runs in passes, since taking one device
// out can leave the next one of a chain dangling.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

// Gives every node record numbered `from` the number `to`.
template <class T> void CKTrenumberNode(CKTcircuit<T>* ckt, std::uint32_t from, std::uint32_t to);

// Finds the nodes with exactly one terminal on them (a branch equation counts
// twice). A device on such a node is removed when removal is on (topologyCheck
// above 1 or pruneDangling) and it qualifies (R, D and W always; C without ic
// that is not a nonlinear capacitor; L that is not coupled and has no flux
// expression or saturation), unless the matrix is smaller than 2, a machine
// refers to its nodes or one of them carries an .ic: the run log says so, the
// instance is marked removed, expressions forget it, its dangling node takes the
// number of its other node and its row and column leave the matrix. A device
// that is not removed gets a warning in the first pass. Nodes of device-internal
// names and nodes that expressions or the noise output refer to are left alone.
// A terminal number outside the node table raises internal error 2.
template <class T> void CKTremoveDanglingDevices(CKTcircuit<T>* ckt);

} // namespace tarvex
