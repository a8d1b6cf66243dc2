// Small routines that live with the output code and serve other parts of the
// engine: the adjoint unit-excitation solve of the noise analysis, the finite
// test, and the trace name that the operating-point listing shows.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

// Right-hand sides cleared, +1 at node p and -1 at node n (n wins when equal),
// solved with the transposed factors of the complex system in place; entry 0 of
// both vectors is then 0.
template <class T> void NoiseUnitExcitationSolve(CKTcircuit<T>* circuit, std::uint32_t p, std::uint32_t n);

// Neither NaN nor an infinity.
bool IsFinite(double value);

// The listing's trace name of a quantity, lower case: R1#branch gives i(r1), OUT
// gives v(out), V(OUT) v(out), 1 v(1). The text lives in a buffer of 1024
// characters that the next call on the same thread overwrites.
const wchar_t* OpTraceName(const wchar_t* name);

} // namespace tarvex
