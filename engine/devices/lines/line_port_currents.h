// The port currents of a two-port line for its power legs: the branch current of each port
// flows into its positive terminal and out of its negative one. `Instance` keeps the branch
// equations of port 1 and port 2 in `branch1` and `branch2`. The lines that the circuit load
// runs itself give their legs' labels only.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/registry/device_descriptor.h"

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>

namespace tarvex {

class GENinstance;

// Leg 1..4: into N1, N3, N2, N4.
template <class T, class Instance, int Leg>
typename T::Real LinePortCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const Instance&>(*instance);
    const std::int32_t b = Leg == 1 || Leg == 3 ? here.branch1 : here.branch2;
    const typename T::Real i = circuit->CKTrhsOld[static_cast<std::size_t>(b)];
    return Leg <= 2 ? i : -i;
}

template <class T, class Instance, int Leg>
std::complex<typename T::Real> LinePortCurrentAc(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const Instance&>(*instance);
    const auto b = static_cast<std::size_t>(Leg == 1 || Leg == 3 ? here.branch1 : here.branch2);
    const std::complex<typename T::Real> i(circuit->CKTrhsOld[b], circuit->CKTirhsOld[b]);
    return Leg <= 2 ? i : -i;
}

// The legs of a line loaded by the circuit load itself (TXL, CPL): their labels only.
template <class T>
inline constexpr std::array<LegEntry<T>, 5> kLabelledLineLegs = {{
    LegEntry<T>{nullptr, nullptr, L"Ia({:s})", nullptr, L"V1({:s})"},
    LegEntry<T>{nullptr, nullptr, L"Ib({:s})", nullptr, L"V2({:s})"},
    LegEntry<T>{nullptr, nullptr, L"Ic({:s})", nullptr, nullptr},
    LegEntry<T>{nullptr, nullptr, L"Id({:s})", nullptr, nullptr},
}};

} // namespace tarvex
