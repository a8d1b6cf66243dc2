// What expressions read of the circuit being simulated, through the solver
// state that evaluates them: its time, step, analysis, delay step limit and
// the FRA stimulus, placed on the run's FRA window.
#include "engine/circuit/circuit_quantities.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/tarvex_error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace tarvex {

namespace {

// Gives expression code its view of the running circuit. Each accessor goes through this lookup,
// which raises an error when no circuit is current, and reads the field live. The FRA stimulus
// alone is computed: the first request places and builds it under a lock, and later requests reuse
// it.
template <class T> CKTcircuit<T>& Circuit(CircuitState<T>& g) {
    if (!g.currentCircuit)
        RaiseTarvexError(L"Circuit quantities are not available to expressions: no circuit is being simulated.");
    return *g.currentCircuit;
}

template <class T> void PlaceFraStimulus(const CKTcircuit<T>& ckt, FraStimulus& s) {
    s.amplitude = ckt.CKTfraAmp;
    s.start = ckt.CKTfraStart;
    // With frastart 1 ms, frastop 0 and a final time of 5 ms, the window is 4 ms.
    const double period = ckt.CKTfraStop > ckt.CKTfraStart ? ckt.CKTfraStop - ckt.CKTfraStart
                                                           : ckt.CKTfinalTime - ckt.CKTfraStart;
    const double step = ckt.CKTtranMaxStep;
    // The negated comparisons also catch NaN. The values set here keep the count and the sample
    // period nonzero.
    if (!(period > 0) || !(step > 0) || !std::isfinite(period)) {
        s.sampleCount = 1;
        s.samplePeriod = 1;
        return;
    }
    // A 1 ms window with a 0.3 us step gives 3333.3, rounded to 3333 samples. Dividing the window
    // by that count, not reusing the step, makes the samples fill it exactly. The lower bound
    // matters when the step exceeds twice the window and the quotient rounds to 0.
    const double count = std::clamp(std::round(period / step), 1.0, static_cast<double>(kMostFraSamples));
    s.sampleCount = static_cast<std::uint64_t>(count);
    s.samplePeriod = period / count;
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
// Returns a reference into the circuit, so a caller can lower the limit in place.
template <class T> double& CurrentCircuitDelayStepLimit(CircuitState<T>& g) {
    return Circuit(g).CKTdelayStepLimit;
}
template <class T> bool CurrentCircuitIsSmallSignal(CircuitState<T>& g) {
    return CKTisSmallSignal(&Circuit(g));
}
template <class T>
FraStimulusView CurrentCircuitFraStimulus(CircuitState<T>& g, double seed, FraSampleBuilder build) {
    CKTcircuit<T>& ckt = Circuit(g);
    FraStimulus& s = ckt.CKTfraStimulus;
    // The acquire load pairs with the release store below: a thread that sees the flag set also
    // sees the finished samples without locking. The second test, under the lock, stops a thread
    // that waited from building again. Only the first caller's seed counts.
    if (!s.built.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(s.building);
        if (!s.built.load(std::memory_order_relaxed)) {
            PlaceFraStimulus(ckt, s);
            build(s.samples, s.sampleCount, ckt.CKToversample, seed);
            s.built.store(true, std::memory_order_release);
        }
    }
    // The view borrows the sample storage, so it must not outlive the circuit.
    return FraStimulusView{s.sampleCount, s.samples.data(), s.amplitude, s.start, s.samplePeriod};
}

#define TARVEX_CIRCUIT_QUANTITIES(T)                                                                         \
    template RealOf<T> CurrentCircuitTime(CircuitState<T>&);                                                 \
    template RealOf<T> CurrentCircuitTimeStep(CircuitState<T>&);                                             \
    template std::int32_t CurrentCircuitPseudoTransient(CircuitState<T>&);                                   \
    template double& CurrentCircuitDelayStepLimit(CircuitState<T>&);                                         \
    template bool CurrentCircuitIsSmallSignal(CircuitState<T>&);                                             \
    template FraStimulusView CurrentCircuitFraStimulus(CircuitState<T>&, double, FraSampleBuilder);

TARVEX_CIRCUIT_QUANTITIES(solver_traits::Binary64T)
TARVEX_CIRCUIT_QUANTITIES(solver_traits::Binary80T)

} // namespace tarvex
