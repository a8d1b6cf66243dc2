// Integration of a device charge into its current with the companion model,
// the local-truncation-error bound of the next time step, and the one-step
// predictor of a state. A charge uses two consecutive state slots: q at qcap,
// its current at qcap + 1. State vector k holds the time point k steps back;
// method 1 is trapezoidal, 2 Gear. Time steps are seconds.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/solver_traits.h"

namespace tarvex {

// Writes the current of the charge at qcap into state 0 at qcap + 1 and returns
// the companion conductance geq = ag[0]·capacitance and current ceq, so that the
// charge's current is geq·v + ceq.
template <class T>
void NIintegrate(CKTcircuit<T>* circuit, RealOf<T>* geq, RealOf<T>* ceq, RealOf<T> capacitance, int qcap);
// The same update returning geq only; trapezoidal orders above 2 use the order-2
// rule and unknown methods the Gear rules.
template <class T>
void NIintegrateGeq(CKTcircuit<T>* circuit, RealOf<T>* geq, int qcap, RealOf<T> capacitance);
// The same update alone.
template <class T> void NIintegrateState(CKTcircuit<T>* circuit, int qcap);

// Lowers *timestep to the truncation-error bound of the charge at qcap (orders 1
// and 2); never raises it.
template <class T> void CKTterr(int qcap, CKTcircuit<T>* circuit, double* timestep);
// As CKTterr, but the bound is first raised to at least floor.
template <class T> void CKTterrFloor(int qcap, CKTcircuit<T>* circuit, double* timestep, double floor);
// As CKTterr with the caller's tolerances, for orders up to 6.
template <class T>
void StateTruncErrorStep(int qcap, CKTcircuit<T>* circuit, double* timestep, double reltol, double abstol,
                         double chgtol);

// A truncation pass with the circuit's tolerances: while it is armed, CKTterr and
// CKTterrFloor find most charges at or above their limit by multiplying with
// constants made here once. Arm it with the order, method and steps of the pass
// set; it must be disarmed before any of them changes (TruncationPassScope).
template <class T> void ArmTruncationPass(CKTcircuit<T>* circuit);
template <class T> void DisarmTruncationPass(CKTcircuit<T>* circuit);
template <class T> class TruncationPassScope {
public:
    explicit TruncationPassScope(CKTcircuit<T>* circuit) : circuit_(circuit) { ArmTruncationPass(circuit); }
    ~TruncationPassScope() { DisarmTruncationPass(circuit_); }
    TruncationPassScope(const TruncationPassScope&) = delete;
    TruncationPassScope& operator=(const TruncationPassScope&) = delete;

private:
    CKTcircuit<T>* circuit_;
};

// The value of a state slot extrapolated linearly from the last two time points
// to the present step.
template <class T> RealOf<T> DEVpred(CKTcircuit<T>* circuit, int slot);

} // namespace tarvex
