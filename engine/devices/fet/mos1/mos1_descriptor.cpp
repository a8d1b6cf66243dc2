// Descriptor of the level 1 MOSFET (device type 11): four terminals (drain,
// gate, source, bulk), 17 instance and 67 model parameter rows; operating-point
// test, setters, parallel load and convergence test, set-up, temperature,
// truncation error, AC load, initial conditions and noise; the probes Id Ig Ib
// Is, four power legs and three power pairs.
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MOS1descriptor() {
    using I = MOS1instance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 17,
        .instanceParams = MOS1instanceParams,
        .modelParamCount = 67,
        .modelParams = MOS1modelParams,
        .needsOperatingPoint = MOS1needsOP<T>,
        .setInstanceParam = MOS1param<T>,
        .setModelParam = MOS1mParam<T>,
        .load = MOS1load<T>,
        .setup = MOS1setup<T>,
        .temperature = MOS1temp<T>,
        .truncationError = MOS1trunc<T>,
        .acLoad = MOS1acLoad<T>,
        .setInitialConditions = MOS1ic<T>,
        .convergenceTest = MOS1convTest<T>,
        .noise = MOS1noise<T>,
        .probes = {{ProbeEntry<T>{MOS1probeId<T>, ProbePlace<I>(0), L"Id({:s})"},
                    ProbeEntry<T>{MOS1probeIg<T>, ProbePlace<I>(1), L"Ig({:s})"},
                    ProbeEntry<T>{MOS1probeIb<T>, ProbePlace<I>(2), L"Ib({:s})"},
                    ProbeEntry<T>{MOS1probeIs<T>, ProbePlace<I>(3), L"Is({:s})"}}},
        .legs = {{LegEntry<T>{MOS1probeId<T>, MOS1acId<T>, L"Id({:s})", MOS1vds<T>, L"Vds({:s})"},
                  LegEntry<T>{MOS1probeIg<T>, MOS1acIg<T>, L"Ig({:s})", MOS1vgs<T>, L"Vgs({:s})"},
                  LegEntry<T>{MOS1probeIb<T>, MOS1acIb<T>, L"Ib({:s})", MOS1vbs<T>, L"Vbs({:s})"},
                  LegEntry<T>{MOS1probeIs<T>, MOS1acIs<T>, L"Is({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{MOS1probeId<T>, MOS1vds<T>}, PowerPair<T>{MOS1probeIg<T>, MOS1vgs<T>},
                        PowerPair<T>{MOS1probeIb<T>, MOS1vbs<T>}}},
        .instanceSize = sizeof(MOS1instance<T>),
        .modelSize = sizeof(MOS1model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MOS1)

} // namespace tarvex
