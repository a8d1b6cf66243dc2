// The matrix package's connection to the circuit: the circuit's matrix, the sizing
// of its right-hand-side and solution vectors, and the loop of the complex solve at
// one frequency (the analyses give it their load). The solution of an AC solve
// ends in CKTrhsOld / CKTirhsOld, with 0 at slot 0.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

#include <array>
#include <functional>

namespace tarvex {

class ComplexPairSolver;

// CKTniState = 4 and a new complex matrix of size 0.
template <class T> void CreateCircuitMatrix(CKTcircuit<T>& circuit);
// The four vectors become ExtSize + 1 zeros; CKTniState = 17 (both reorder bits).
template <class T> void NIreinit(CKTcircuit<T>& circuit);
// One AC point: load, factor (reordering when asked, or once after a refactorisation
// meets a zero pivot, with a fresh load; a matrix no Newton iteration has preordered
// is preordered before its first ordering), solve. 0 or the factorisation's error.
// The load (clear, stamps and right-hand sides) is the caller's.
template <class T> int NIacIterWithLoad(CKTcircuit<T>& circuit, const std::function<void()>& load);
// Two AC points at once where the matrix keeps its order and the number type
// allows (binary64): `load` runs for each at its CKTomega, both are solved side
// by side, and `finish(k)` follows point k's solution in CKTrhsOld / CKTirhsOld
// at its CKTomega, as NIacIterWithLoad would leave it; finish(0) returning false
// ends the pair before point 1. False, with nothing solved, where the points
// cannot go together (then the one-point solve takes them); a solution that is
// not finite raises the one-point solve's error.
template <class T>
bool NIacIterPair(CKTcircuit<T>& circuit, ComplexPairSolver& pair, const std::array<double, 2>& omega,
                  const std::function<void()>& load, const std::function<bool(int)>& finish);

} // namespace tarvex
