// Descriptor of the vertical DMOS transistor (device type 15): three terminals
// (drain, gate, source; the body diode joins source and drain), 25 instance and
// 86 model parameter rows; operating-point test, setters, parallel load and
// convergence test, set-up, temperature, truncation error, AC load, initial
// conditions and noise; the probes Id Ig Is, three power legs and two power pairs.
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* VDMOS1descriptor() {
    using I = VDMOS1instance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 3,
        .instanceParamCount = 25,
        .instanceParams = VDMOS1instanceParams,
        .modelParamCount = 86,
        .modelParams = VDMOS1modelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = VDMOS1param<T>,
        .setModelParam = VDMOS1mParam<T>,
        .load = VDMOS1load<T>,
        .setup = VDMOS1setup<T>,
        .temperature = VDMOS1temp<T>,
        .truncationError = VDMOS1trunc<T>,
        .acLoad = VDMOS1acLoad<T>,
        .setInitialConditions = VDMOS1ic<T>,
        .convergenceTest = VDMOS1convTest<T>,
        .noise = VDMOS1noise<T>,
        .probes = {{ProbeEntry<T>{VDMOS1probeId<T>, ProbePlace<I>(0), L"Id({:s})"},
                    ProbeEntry<T>{VDMOS1probeIg<T>, ProbePlace<I>(1), L"Ig({:s})"},
                    ProbeEntry<T>{VDMOS1probeIs<T>, ProbePlace<I>(2), L"Is({:s})"}}},
        .legs = {{LegEntry<T>{VDMOS1probeId<T>, VDMOS1acId<T>, L"Id({:s})", VDMOS1vds<T>, L"Vds({:s})"},
                  LegEntry<T>{VDMOS1probeIg<T>, VDMOS1acIg<T>, L"Ig({:s})", VDMOS1vgs<T>, L"Vgs({:s})"},
                  LegEntry<T>{VDMOS1probeIs<T>, VDMOS1acIs<T>, L"Is({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{VDMOS1probeId<T>, VDMOS1vds<T>}, PowerPair<T>{VDMOS1probeIg<T>, VDMOS1vgs<T>}}},
        .instanceSize = sizeof(VDMOS1instance<T>),
        .modelSize = sizeof(VDMOS1model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(VDMOS1)

} // namespace tarvex
