// The physical constants of the device models (SI units) and the silicon band-gap
// law, one copy for every floor: the junction and field-effect devices, the
// passive devices' noise, the circuit temperature and the noise densities.
#pragma once

namespace tarvex::physical {

inline constexpr double kBoltzmann = 1.3806503e-23;                  // J/K
inline constexpr double kCharge = 1.602176462e-19;                   // C
inline constexpr double kBoltzmannOverCharge = 8.617342301212761e-5; // V/K
// The VBIC model's own constants: its thermal voltage is taken with these.
inline constexpr double kVbicBoltzmann = 1.380662e-23; // J/K
inline constexpr double kVbicCharge = 1.602189e-19;    // C
// The nominal temperature of model parameters, 27 C.
inline constexpr double kRefTemp = 300.15; // K
// Card temperatures are Celsius; the records keep kelvin.
inline constexpr double kCelsiusToKelvin = 273.15;
// 1.1150877 / (2 k Tref): the silicon band gap at the reference temperature over 2kT.
inline constexpr double kSiliconGapOverTwoKTref = 1.3454172462336632e20;

// Eg(t) = 1.16 - 7.02e-4 t^2/(t + 1108) eV: the silicon band gap at temperature t.
template <class R> R BandGap(R t) {
    return R(1.16) - R(7.02e-4) * t * t / (t + R(1108));
}

} // namespace tarvex::physical
