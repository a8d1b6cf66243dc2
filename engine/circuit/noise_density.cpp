// Thermal and gain densities of the noise analysis over the adjoint solution.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/core/physical_constants.h"

#include <cmath>

namespace tarvex {

// Turns a device's noise source between nodes a and b into its density at the output: the source's
// own strength times the squared magnitude of the adjoint difference across it. Real and imaginary
// parts come from rhs and CKTirhs, which must already hold the adjoint solution; a difference of 3
// and 4 gives 25, and equal nodes give 0.
template <class T> RealOf<T> NoiseGainSquared(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b) {
    const auto re = circuit->rhs[static_cast<std::size_t>(a)] - circuit->rhs[static_cast<std::size_t>(b)];
    const auto im = circuit->CKTirhs[static_cast<std::size_t>(a)] - circuit->CKTirhs[static_cast<std::size_t>(b)];
    return re * re + im * im;
}

template <class T>
RealOf<T> NoiseThermalDensity(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b, RealOf<T> conductance,
                              RealOf<T> temperature) {
    // Returning early keeps the result exactly 0 even if the gain is infinite, where the product
    // would be not-a-number.
    if (conductance == 0) return 0;
    return std::fabs(RealOf<T>(4) * RealOf<T>(physical::kBoltzmann) * temperature * conductance *
                     NoiseGainSquared(circuit, a, b));
}

template <class T>
RealOf<T> NoiseShotDensity(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b, RealOf<T> current) {
    // The absolute value makes the density independent of the current's direction.
    return std::fabs(RealOf<T>(2) * RealOf<T>(physical::kCharge) * current * NoiseGainSquared(circuit, a, b));
}

#define TARVEX_NOISE_DENSITY(T)                                                                              \
    template RealOf<T> NoiseGainSquared<T>(CKTcircuit<T>*, std::int32_t, std::int32_t);                      \
    template RealOf<T> NoiseThermalDensity<T>(CKTcircuit<T>*, std::int32_t, std::int32_t, RealOf<T>, RealOf<T>); \
    template RealOf<T> NoiseShotDensity<T>(CKTcircuit<T>*, std::int32_t, std::int32_t, RealOf<T>);
TARVEX_NOISE_DENSITY(solver_traits::Binary64T)
TARVEX_NOISE_DENSITY(solver_traits::Binary80T)

} // namespace tarvex
