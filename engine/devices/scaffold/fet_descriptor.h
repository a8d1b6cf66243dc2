// The measured quantities of a four-terminal MOSFET's descriptor, as constant
// data from the device's terminal-current functions: the probes Id Ig Ib Is
// (kept in the instance's probe slots 0-3), the four power legs with their
// small-signal currents and the leg voltages Vds Vgs Vbs (the source's leg has
// none), and the three power pairs. Is closes the sum of the other three.
// Included only by descriptor files.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/scaffold/fet_probes.h"

#include <array>

namespace tarvex {

// The leg voltages: drain, gate and bulk to source (node cells 0-3: d g s b).
template <class I, class T> inline constexpr DeviceValueFn<T> kFetVds = FetLegVoltage<I, T, 0, 2>;
template <class I, class T> inline constexpr DeviceValueFn<T> kFetVgs = FetLegVoltage<I, T, 1, 2>;
template <class I, class T> inline constexpr DeviceValueFn<T> kFetVbs = FetLegVoltage<I, T, 3, 2>;

template <class I, class T, auto kId, auto kIg, auto kIb>
constexpr std::array<ProbeEntry<T>, 5> FetMosfetProbes() {
    return {{ProbeEntry<T>{kId, ProbePlace<I>(0), L"Id({:s})"},
             ProbeEntry<T>{kIg, ProbePlace<I>(1), L"Ig({:s})"},
             ProbeEntry<T>{kIb, ProbePlace<I>(2), L"Ib({:s})"},
             ProbeEntry<T>{FetSourceCurrent<T, kId, kIg, kIb>, ProbePlace<I>(3), L"Is({:s})"}}};
}

template <class I, class T, auto kId, auto kIg, auto kIb>
constexpr std::array<LegEntry<T>, 5> FetMosfetLegs(DeviceComplexFn<T> acId, DeviceComplexFn<T> acIg,
                                                   DeviceComplexFn<T> acIb, DeviceComplexFn<T> acIs) {
    return {{LegEntry<T>{kId, acId, L"Id({:s})", kFetVds<I, T>, L"Vds({:s})"},
             LegEntry<T>{kIg, acIg, L"Ig({:s})", kFetVgs<I, T>, L"Vgs({:s})"},
             LegEntry<T>{kIb, acIb, L"Ib({:s})", kFetVbs<I, T>, L"Vbs({:s})"},
             LegEntry<T>{FetSourceCurrent<T, kId, kIg, kIb>, acIs, L"Is({:s})", nullptr, nullptr}}};
}

template <class I, class T, auto kId, auto kIg, auto kIb>
constexpr std::array<PowerPair<T>, 4> FetMosfetPowerPairs() {
    return {{PowerPair<T>{kId, kFetVds<I, T>}, PowerPair<T>{kIg, kFetVgs<I, T>},
             PowerPair<T>{kIb, kFetVbs<I, T>}}};
}

} // namespace tarvex
