// The matrix package's connection to the circuit: the circuit's matrix, the sizing
// of its right-hand-side and solution vectors, and the complex solve at one
// frequency (with its two-port variant). The solution of an AC solve ends in
// CKTrhsOld / CKTirhsOld, with 0 at slot 0.
#pragma once

#include "engine/core/solver_state_fwd.h"

#include <functional>

namespace tarvex {

template <class T> struct NETport;

// CKTniState = 4 and a new complex matrix of size 0.
template <class T> void CreateCircuitMatrix(CKTcircuit<T>& circuit);
// The four vectors become ExtSize + 1 zeros; CKTniState = 17 (both reorder bits).
template <class T> void NIreinit(CKTcircuit<T>& circuit);
// One AC point: load, factor (reordering when asked, or once after a refactorisation
// meets a zero pivot, with a fresh load), solve. 0 or the factorisation's error.
template <class T> int NIacIter(CKTcircuit<T>& circuit);
// The same for the two-port analysis: the load is followed by the port's terminations
// and its excitation of kind 0 or 1.
template <class T> int NIacIterNet(CKTcircuit<T>& circuit, NETport<T>& port, int excitation);
// The loop both share, with the load (clear, stamps and right-hand sides) as given.
template <class T> int NIacIterWithLoad(CKTcircuit<T>& circuit, const std::function<void()>& load);

} // namespace tarvex
