// The last strategy of the operating point: the circuit is simulated in time
// from a zero state, its sources ramped up and its capacitors and inductors
// damping the approach, until the solution stops changing. The simulated time
// only serves to find the DC solution: the sources stay at their time-0 values
// (only their ramp factor rises), nothing is written to the waveform file, and
// the transient fields of the circuit are put back afterwards.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>

namespace tarvex {

// The transient fields PseudoTranSetup changes, as they were before it.
struct PseudoTranSaved {
    std::int32_t order = 1;
    std::int32_t matrixComplex = 0;
    double finalTime = 0;
    double step = 0;
    double tranMaxStep = 0;
    std::uint32_t steadyKinds = 0;
    std::uint32_t discardBeforeSteady = 0;
    double unitFactor = 1.0;
    double timeScale = 0;
    double delmin = 0;
    std::uint32_t mode = 0;
    double stepCeiling = 0;
    double trtol = 0;
    double reltol = 0;
    std::uint32_t setupMode = 0;
    std::int32_t tranMaxIter = 0;
    std::int32_t maxOrder = 0;
    std::int32_t method = 0;
};

// Results of PseudoTran.
inline constexpr int kPseudoTranConverged = 0;
inline constexpr int kPseudoTranTimeLimit = 100; // past ptranmax: the solution is taken as it is
inline constexpr int kPseudoTranSkipped = 12;    // the user pressed Escape
inline constexpr int kPseudoTranFailed = -1;     // halted, or the step cannot be kept up even with Def Con

// Saves the transient fields and prepares them for the pseudo-time loop: time 0,
// order 1, a real matrix, smallest step from the time constants, sources at
// their time-0 values.
template <class T> PseudoTranSaved PseudoTranSetup(CKTcircuit<T>* ckt);

// The pseudo-time loop (Gear order 1-2) from the zero state: 0 when the solution
// stopped changing (left in CKTrhsOld), or one of the results above. A matrix
// without equations raises "Nothing to solve.".
template <class T> int PseudoTran(CKTcircuit<T>* ckt);

// Puts back what PseudoTranSetup saved; time 0, source factor 1, sources at
// their own times again. The caller restores CKTgmin.
template <class T> void PseudoTranRestore(CKTcircuit<T>* ckt, const PseudoTranSaved& saved);

// a at t <= 0, b at t >= T, between them b + (a - b)(1 - t/T)^2: leaves a and
// arrives at b with zero slope.
double PtranRamp(double t, double T, double a, double b);

// A time for the log and status lines: "{:g}" with fs, ps, ns, µs, ms or s.
std::wstring PseudoTimeText(double t);

// The status text of the stage.
std::wstring PseudoTranStatusText(double time, std::uint32_t iterations, std::int32_t fillIns);

} // namespace tarvex
