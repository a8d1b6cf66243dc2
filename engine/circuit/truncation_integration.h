// Integration of a device charge into its current with the companion model,
// and the local-truncation-error bound of the next time step. A charge uses
// two consecutive state slots: q at qcap, its current at qcap + 1.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/solver_traits.h"

namespace tarvex {

// Writes the current of the charge at qcap into state 0 at qcap + 1 and returns
// the companion conductance and current.
template <class T>
void NIintegrate(CKTcircuit<T>* circuit, RealOf<T>* geq, RealOf<T>* ceq, RealOf<T> capacitance, int qcap);
// Lowers *timestep to the truncation-error bound of the charge at qcap.
template <class T> void CKTterr(int qcap, CKTcircuit<T>* circuit, double* timestep);

} // namespace tarvex
