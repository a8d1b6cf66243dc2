// The circuit record that holds these quantities is not part of the engine yet:
// every read stops the run with a message that names what is missing.
#include "engine/core/circuit_quantities.h"

#include "engine/core/tarvex_error.h"

namespace tarvex {

namespace {

// Makes every circuit quantity an expression may ask for end in one and the same error: each
// reader ignores its arguments and goes straight to NoCircuit, which does not return.
[[noreturn]] void NoCircuit() {
    RaiseTarvexError(
        L"Circuit quantities are not available to expressions: the engine has no circuit record yet.");
}

} // namespace

// No return statement is needed, since NoCircuit is marked [[noreturn]]; if that mark went, this
// and the readers below would run off their end without a value.
template <class T> RealOf<T> CurrentCircuitTime(SolverGlobals<T>&) {
    NoCircuit();
}
template <class T> RealOf<T> CurrentCircuitTimeStep(SolverGlobals<T>&) {
    NoCircuit();
}
template <class T> std::int32_t CurrentCircuitPseudoTransient(SolverGlobals<T>&) {
    NoCircuit();
}
// The result is a reference, through which a caller could write the limit, not just read it.
template <class T> double& CurrentCircuitDelayStepLimit(SolverGlobals<T>&) {
    NoCircuit();
}
template <class T> bool CurrentCircuitIsSmallSignal(SolverGlobals<T>&) {
    NoCircuit();
}
template <class T> FraStimulusView CurrentCircuitFraStimulus(SolverGlobals<T>&, double) {
    NoCircuit();
}

// The bodies are visible in this source file alone, so each reader must be listed here to be
// linkable; a new one needs its own line in the macro.
#define TARVEX_CIRCUIT_QUANTITIES(T)                                                                         \
    template RealOf<T> CurrentCircuitTime(SolverGlobals<T>&);                                                \
    template RealOf<T> CurrentCircuitTimeStep(SolverGlobals<T>&);                                            \
    template std::int32_t CurrentCircuitPseudoTransient(SolverGlobals<T>&);                                  \
    template double& CurrentCircuitDelayStepLimit(SolverGlobals<T>&);                                        \
    template bool CurrentCircuitIsSmallSignal(SolverGlobals<T>&);                                            \
    template FraStimulusView CurrentCircuitFraStimulus(SolverGlobals<T>&, double);

TARVEX_CIRCUIT_QUANTITIES(solver_traits::Binary64T)
TARVEX_CIRCUIT_QUANTITIES(solver_traits::Binary80T)

} // namespace tarvex
