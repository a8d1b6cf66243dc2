// The circuit record that holds these quantities is not part of the engine yet:
// every read stops the run with a message that names what is missing.
#include "engine/circuit/circuit_quantities.h"

#include "engine/core/tarvex_error.h"

namespace tarvex {

namespace {

[[noreturn]] void NoCircuit() {
    RaiseTarvexError(
        L"Circuit quantities are not available to expressions: the engine has no circuit record yet.");
}

} // namespace

template <class T> RealOf<T> CurrentCircuitTime(CircuitState<T>&) {
    NoCircuit();
}
template <class T> RealOf<T> CurrentCircuitTimeStep(CircuitState<T>&) {
    NoCircuit();
}
template <class T> std::int32_t CurrentCircuitPseudoTransient(CircuitState<T>&) {
    NoCircuit();
}
template <class T> double& CurrentCircuitDelayStepLimit(CircuitState<T>&) {
    NoCircuit();
}
template <class T> bool CurrentCircuitIsSmallSignal(CircuitState<T>&) {
    NoCircuit();
}
template <class T> FraStimulusView CurrentCircuitFraStimulus(CircuitState<T>&, double) {
    NoCircuit();
}

#define TARVEX_CIRCUIT_QUANTITIES(T)                                                                         \
    template RealOf<T> CurrentCircuitTime(CircuitState<T>&);                                                \
    template RealOf<T> CurrentCircuitTimeStep(CircuitState<T>&);                                            \
    template std::int32_t CurrentCircuitPseudoTransient(CircuitState<T>&);                                  \
    template double& CurrentCircuitDelayStepLimit(CircuitState<T>&);                                        \
    template bool CurrentCircuitIsSmallSignal(CircuitState<T>&);                                            \
    template FraStimulusView CurrentCircuitFraStimulus(CircuitState<T>&, double);

TARVEX_CIRCUIT_QUANTITIES(solver_traits::Binary64T)
TARVEX_CIRCUIT_QUANTITIES(solver_traits::Binary80T)

} // namespace tarvex
