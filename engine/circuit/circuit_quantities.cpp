// What expressions read of the circuit being simulated, through the solver
// state that evaluates them: its time, step, analysis and delay step limit.
#include "engine/circuit/circuit_quantities.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/tarvex_error.h"

namespace tarvex {

namespace {

template <class T> CKTcircuit<T>& Circuit(CircuitState<T>& g) {
    if (!g.currentCircuit)
        RaiseTarvexError(L"Circuit quantities are not available to expressions: no circuit is being simulated.");
    return *g.currentCircuit;
}

} // namespace

template <class T> RealOf<T> CurrentCircuitTime(CircuitState<T>& g) {
    return static_cast<RealOf<T>>(Circuit(g).CKTtime);
}
template <class T> RealOf<T> CurrentCircuitTimeStep(CircuitState<T>& g) {
    return static_cast<RealOf<T>>(Circuit(g).CKTdelta);
}
template <class T> std::int32_t CurrentCircuitPseudoTransient(CircuitState<T>& g) {
    return Circuit(g).CKTpseudoTransientActive;
}
template <class T> double& CurrentCircuitDelayStepLimit(CircuitState<T>& g) {
    return Circuit(g).CKTdelayStepLimit;
}
template <class T> bool CurrentCircuitIsSmallSignal(CircuitState<T>& g) {
    return CKTisSmallSignal(&Circuit(g));
}
// The FRA source, whose stimulus this is, is not part of the engine yet.
template <class T> FraStimulusView CurrentCircuitFraStimulus(CircuitState<T>& g, double) {
    Circuit(g);
    RaiseTarvexError(L"The FRA stimulus is not available in this build.");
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
