// The Newton-Raphson iteration of one DC-type solve (operating point, DC-sweep
// point, transient time point) and its convergence test.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// Iterates load, factor, solve and convergence test from the circuit's present
// initialisation state. 0 converged; 9 not converged (after maxIter + 1 solves,
// on halt or skip, or past the fill-in limit); 8 for a singular matrix at
// reordering while singular matrices are tolerated (otherwise TarvexError); any
// other factorisation code unchanged. On return `rhs` holds the last solution and
// CKTrhsOld the iterate before it.
template <class T> int NIiter(CKTcircuit<T>* ckt, unsigned maxIter);

// Makes `rhs` a copy of CKTrhsOld, the solution a point writes. The waveform
// point takes its node values from CKTrhsOld while the devices' current probes
// read `rhs`; after a converged NIiter the two differ by up to the tolerances,
// so a point written without this mixes two iterates (KCL would not hold
// between a node voltage and a branch current of the same row).
template <class T> void NIsolutionToRhs(CKTcircuit<T>* ckt);

// 0 when the last step moved no solution entry by more than its tolerance and
// no device reports non-convergence; otherwise 1 or the device count.
template <class T> int NIconvTest(CKTcircuit<T>* ckt);

// Every device type's convergence test, shared over the solver worker threads.
template <class T> void CKTconvTestParallel(CKTcircuit<T>* ckt);

} // namespace tarvex
