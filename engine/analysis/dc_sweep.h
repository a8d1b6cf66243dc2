// The DC sweep (.dc): up to three quantities (the DC value of a voltage or a
// current source, or the circuit temperature) swept in nested loops, the
// operating point solved at every combination and written as one waveform
// point. The first sweep of the card is the innermost one and the x axis; every
// pass of it under new outer values is one step of a stepped waveform file.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> class TRCV;

// A single sweep, or the nested sweeps together, may not need more points than this.
inline constexpr double kDcSweepMaxPoints = 1e9;

// The analysis of the .dc job (the circuit's current job). Returns 0; input
// errors are raised.
template <class T> std::uint32_t DCtrCurv(CKTcircuit<T>* ckt);

// End test of sweep i whose current value is v (temperature in degrees Celsius).
template <class T> bool DCsweepDone(TRCV<T>& job, int i, double v);
// The value that follows v in sweep i; a lin, dec or oct sweep ends exactly on
// its stop value.
template <class T> double DCsweepNext(TRCV<T>& job, int i, double v);
// Whether v, the current value of sweep i, is the sweep point nearest to t.
template <class T> bool DCsweepMatchesSaveBias(const TRCV<T>& job, int i, double v, double t);

} // namespace tarvex
