// The topology checks that the circuit set-up runs after every device set-up
// (while the topologycheck setting is not 0), and the questions its removal of
// dangling devices asks.
#pragma once

#include "engine/circuit/topology_checks.h"
#include "engine/devices/registry/registry_state_fwd.h"

#include <cstddef>

namespace tarvex {

class GENinstance;

// Raises the engine error of the first over-defined branch of the branch list
// (shorted, paralleled, loop). A small-signal analysis with no device type that
// needs an operating point is not solved at DC, so there it returns instead.
template <class T> void TopologyCheck(CKTcircuit<T>* ckt);

// Mutual inductances with a nonzero coefficient, gathered into groups of
// mutually coupled inductors (couplings that share an inductor name). More than
// 8192 couplings are not grouped: the run log says the check was skipped. Never
// raises; answers the number of groups of three or more inductors whose
// coefficients are not all equal, the groups a coupling-matrix test would
// examine. Nothing is reported for them.
template <class T> std::size_t CoupledInductorTopologyCheck(CKTcircuit<T>* ckt);

// False for a live capacitor of the circuit that is marked to be kept when it
// dangles; true for every other instance, and for one that is not a live
// capacitor of this circuit.
template <class T> bool CapacitorFlagClear(CKTcircuit<T>* ckt, const GENinstance* instance);

} // namespace tarvex
