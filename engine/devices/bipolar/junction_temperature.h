// The temperature laws that the junction devices' parameter setters, loads and
// temperature updates share, over the engine's physical constants.
#pragma once

#include "engine/core/physical_constants.h"

#include <cmath>

namespace tarvex::junction_temperature {

using physical::BandGap;
using physical::kBoltzmann;
using physical::kBoltzmannOverCharge;
using physical::kCelsiusToKelvin;
using physical::kCharge;
using physical::kRefTemp;

template <class R> R ThermalVoltage(R t) {
    return t * R(kBoltzmannOverCharge);
}
// The junction-potential shift between Tref and t, in the thermal voltage vt.
template <class R> R PotentialShift(R t, R vt) {
    const R arg = R(physical::kSiliconGapOverTwoKTref) - BandGap(t) / (R(2) * R(kBoltzmann) * t);
    return R(-2) * vt * (R(1.5) * std::log(t / R(kRefTemp)) + R(kCharge) * arg);
}

} // namespace tarvex::junction_temperature
