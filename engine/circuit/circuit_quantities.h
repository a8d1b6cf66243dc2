// Quantities of the run's current circuit that code holding only the solver
// state reads: the time point being computed, the time step, the delay step
// limit, the kind of analysis and the FRA stimulus. They stand in for direct
// field reads until the circuit record is part of the engine.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/solver_traits.h"

#include <cstdint>
#include <vector>

namespace tarvex {

// The FRA stimulus samples of the current circuit and the values that place them in time.
struct FraStimulusView {
    std::uint64_t sampleCount = 0;
    const double* samples = nullptr;
    double amplitude = 0.0;
    double start = 0.0;
    double samplePeriod = 0.0;
};

template <class T> RealOf<T> CurrentCircuitTime(CircuitState<T>& g);     // CurrentTime
template <class T> RealOf<T> CurrentCircuitTimeStep(CircuitState<T>& g); // TimeStep
template <class T> std::int32_t CurrentCircuitPseudoTransient(CircuitState<T>& g);
// The smallest positive twentieth of a delay met so far (0 for none).
template <class T> double& CurrentCircuitDelayStepLimit(CircuitState<T>& g);
// True while a small-signal analysis (.ac, .noise) runs.
template <class T> bool CurrentCircuitIsSmallSignal(CircuitState<T>& g);
// Fills the samples with `count` values for the seed, band-limited by the oversampling option.
using FraSampleBuilder = void (*)(std::vector<double>& samples, std::uint64_t count, std::uint64_t oversample,
                                  double seed);
// The stimulus samples and their place in time. On first use they are placed
// from the run's FRA options and built by `build` from the seed: they repeat
// over the window from frastart to frastop (to the run's stop time when frastop
// is not after frastart), one sample per largest step of the transient (at most
// kMostFraSamples of them); without a transient to place them on there is one
// sample, 0.
template <class T>
FraStimulusView CurrentCircuitFraStimulus(CircuitState<T>& g, double seed, FraSampleBuilder build);
inline constexpr std::uint64_t kMostFraSamples = std::uint64_t(1) << 20;

} // namespace tarvex
