// The DC operating point and the routines that serve it: solution by inspection,
// the direct Newton iteration with the release of the node sets, the fallback
// strategies, and the semiconductor section of the operating-point listing.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarvex {

// A status-text producer as the front end reads it.
using StatusProducer = std::function<std::wstring()>;

// 0 found; 9 not found; 12 halted; 1 found by the pseudo-transient whose node-set
// release failed. The solution is left in `rhs`/CKTrhsOld. `firstMode` is the mode
// of solves that start without a usable solution, `continueMode` that of solves
// continuing from a converged neighbour; the iteration limit is at least 50.
// Callers set the node-set conductance to 0 afterwards.
template <class T> int CKTop(CKTcircuit<T>* ckt, unsigned firstMode, unsigned continueMode, int iterlim);

// The .op analysis: the operating point as a plot of one point in the run's
// waveform file, the device tables and the node listing in the run log, and the
// bias-point files due at the operating point. 0, or the code of CKTop.
template <class T> std::uint32_t OPan(CKTcircuit<T>* ckt);

// Takes the all-zero solution as the circuit's: every solution vector zero and
// the devices loaded at it (their states, currents and small-signal values are
// those of the zero solution). The bits `keptModeBits` of the mode stay set for
// the loads; the mode is restored.
template <class T> void LoadAtZeroSolution(CKTcircuit<T>* ckt, std::uint32_t keptModeBits);

// Whether the circuit has node sets: single nodes or V(a,b) pairs.
template <class T> bool HasNodesets(CKTcircuit<T>* ckt);
// Steps the node-set conductance down to nothing, solving at every step, then
// solves once without node sets: 0 when that converged, 1 otherwise (the
// conductance is 0 on every return).
template <class T> int RampDownNodeSetCond(CKTcircuit<T>* ckt, int iterlim);

// Forgets the solution: both solution vectors, the state vectors, the step
// history and integration coefficients, every matrix element, the singular mark
// and the node-set conductance.
template <class T> void CKTzeroState(CKTcircuit<T>* ckt);

// True when nothing drives the circuit, so that its operating point is the
// all-zero solution.
template <class T> bool InspectLinearCircuit(CKTcircuit<T>* ckt);

// The common end of the operating point: source and gain factors back to 1, no
// diagonal conductance, gmin and bypass as before, singular matrices no longer
// tolerated, no skip offered, the caller's status text back (a copy of `saved`),
// the solution forgotten after a singular matrix, the log flushed, and no more
// reordering at every iteration.
template <class T>
void CKTopRestore(CKTcircuit<T>* ckt, std::int32_t savedBypass, const StatusProducer& saved);

// Writes the semiconductor devices' operating points to the run log; nothing when
// no semiconductor model of a listed type exists.
template <class T> void PrintOperatingPoint(CKTcircuit<T>* ckt);

// The status texts of the direct Newton iteration and of the node-set release.
std::wstring DirectNewtonStatusText(const CircuitCommonState& g);
std::wstring NodesetReleaseStatusText(const CircuitCommonState& g);

} // namespace tarvex
