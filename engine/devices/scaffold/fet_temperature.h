// The temperature laws the BSIM-type MOSFETs' models share: the critical
// voltage of the junction limiting, silicon's band gap (eV) and intrinsic
// carrier density (per cm^3) at a temperature (K), and the junction
// capacitances and potentials at the circuit temperature with the floors
// that keep them usable, each floor reported in the run log.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/core/run_log.h"

#include <cmath>

namespace tarvex {

inline constexpr double kFetBoltzmannOverQ = 8.617087e-5; // V/K
inline constexpr double kFetVt300 = 0.025864952917090102; // thermal voltage at 300.15 K

template <class T> typename T::Real FetJunctionCriticalVoltage(const CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    return R(kFetVt300) * std::log(R(kFetVt300) / (static_cast<R>(circuit->CKTzcrit) * R(1e-14)));
}

template <class R> R FetSiliconBandGap(R t) {
    return R(1.16) - R(7.02e-4) * t * t / (t + R(1108));
}

template <class R> R FetSiliconIntrinsicDensity(R t, R bandGap, R vt) {
    return R(1.45e10) * (t / R(300.15)) * std::sqrt(t / R(300.15)) *
           std::exp(R(21.5565981) - bandGap / (R(2) * vt));
}

// The log line of a floor, for the parameter `name` (its first letter made
// capital where the line starts a sentence with it).
enum class FetTemperatureFloor : unsigned char { GivenPotential, NegativeCapacitance, LowPotential };
void FetLogTemperatureFloor(InterfaceVars& log, FetTemperatureFloor floor, const wchar_t* name);

// A given junction potential below 0.1 V is raised to it.
template <class R> void FetFloorGivenPotential(InterfaceVars& log, R& v, const wchar_t* name) {
    if (v < R(0.1)) {
        v = R(0.1);
        FetLogTemperatureFloor(log, FetTemperatureFloor::GivenPotential, name);
    }
}

// A zero-bias capacitance at the temperature, zeroBias (1 + t0); one that the
// temperature would make negative is clamped to zero (a zero one stays as it was).
template <class R>
void FetJunctionCapAtTemperature(InterfaceVars& log, R& out, R t0, R zeroBias, const wchar_t* name) {
    if (t0 >= R(-1)) {
        out = zeroBias * (R(1) + t0);
    } else if (zeroBias > R(0)) {
        out = 0;
        FetLogTemperatureFloor(log, FetTemperatureFloor::NegativeCapacitance, name);
    }
}

// A junction potential at the temperature, held at 0.01 V when it falls below
// (or, with orAt, to) it.
template <class R>
void FetJunctionPotentialAtTemperature(InterfaceVars& log, R& out, R value, bool orAt, const wchar_t* name) {
    out = value;
    if (orAt ? value <= R(0.01) : value < R(0.01)) {
        out = R(0.01);
        FetLogTemperatureFloor(log, FetTemperatureFloor::LowPotential, name);
    }
}

} // namespace tarvex
