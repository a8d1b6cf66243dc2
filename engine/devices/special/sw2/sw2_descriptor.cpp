// Descriptor of the second voltage-controlled switch (device type 31): four
// terminals, 2 instance and 10 model parameter rows; nonlinear test, setters,
// parallel load, set-up, truncation error, AC load, accept and noise; the probe
// I, one power leg and its power pair.
#include "engine/devices/special/sw2/sw2_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* SW2descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 2,
        .instanceParams = SW2instanceParams,
        .modelParamCount = 10,
        .modelParams = SW2modelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = SW2param<T>,
        .setModelParam = SW2mParam<T>,
        .load = SW2load<T>,
        .setup = SW2setup<T>,
        .truncationError = SW2trunc<T>,
        .acLoad = SW2acLoad<T>,
        .accept = SW2accept<T>,
        .noise = SW2noise<T>,
        .probes = {{ProbeEntry<T>{SW2probeCurrent<T>, ProbePlace<SW2instance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{SW2legCurrent<T>, SW2acLegCurrent<T>, L"I({:s})", SW2legVoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{SW2legCurrent<T>, SW2legVoltage<T>}}},
        .instanceSize = sizeof(SW2instance<T>),
        .modelSize = sizeof(SW2model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(SW2)

} // namespace tarvex
