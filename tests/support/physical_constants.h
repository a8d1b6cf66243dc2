// The physical constants of the engine's device models, for the closed forms
// that device and run tests compare the engine with: Boltzmann's constant, the
// elementary charge, their ratio, and the thermal voltage at the default
// temperature of 27 C.
#pragma once

#include "engine/core/physical_constants.h"

namespace tarvex::test_support {

using physical::kBoltzmann;
using physical::kBoltzmannOverCharge;
using physical::kCharge;
inline constexpr double kRoomKelvin = 300.15; // 27 C

// k T / q at 27 C.
inline constexpr double kVt = kRoomKelvin * kBoltzmannOverCharge;

} // namespace tarvex::test_support
