// The physical constants and silicon band-gap laws that the junction devices'
// temperature updates share.
#pragma once

#include <cmath>

namespace tarvex::junction_temperature {

inline constexpr double kBoltzmannOverQ = 8.617342301212761e-5; // V/K
inline constexpr double kBoltzmann = 1.3806503e-23;             // J/K
inline constexpr double kCharge = 1.602176462e-19;              // C
inline constexpr double kRefTemp = 300.15;                      // K
// 1.1150877 / (2 k Tref): the silicon band gap at the reference temperature over 2kT.
inline constexpr double kGapAtRef = 1.3454172462336632e20;

template <class R> R ThermalVoltage(R t) { return t * R(kBoltzmannOverQ); }
// The silicon band gap (eV) at temperature t.
template <class R> R BandGap(R t) { return R(1.16) - R(7.02e-4) * t * t / (t + R(1108)); }
// The junction-potential shift between Tref and t, in the thermal voltage vt.
template <class R> R PotentialShift(R t, R vt) {
    const R arg = R(kGapAtRef) - BandGap(t) / (R(2) * R(kBoltzmann) * t);
    return R(-2) * vt * (R(1.5) * std::log(t / R(kRefTemp)) + R(kCharge) * arg);
}

} // namespace tarvex::junction_temperature
