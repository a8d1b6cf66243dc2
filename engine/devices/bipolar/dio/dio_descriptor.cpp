// Descriptor of the junction diode (device type 21): two terminals, 10 instance
// and 64 model parameter rows; nonlinear test, setters, parallel load and
// convergence test, set-up, temperature, truncation error, AC load, initial
// conditions and noise; the probe I, one power leg and one power pair.
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* DIOdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 10,
        .instanceParams = DIOinstanceParams,
        .modelParamCount = 64,
        .modelParams = DIOmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = DIOparam<T>,
        .setModelParam = DIOmParam<T>,
        .load = DIOload<T>,
        .setup = DIOsetup<T>,
        .temperature = DIOtemp<T>,
        .truncationError = DIOtrunc<T>,
        .truncationBlock = DIOtruncBlock<T>,
        .acLoad = DIOacLoad<T>,
        .setInitialConditions = DIOic<T>,
        .convergenceTest = DIOconvTest<T>,
        .noise = DIOnoise<T>,
        .probes = {{ProbeEntry<T>{DIOprobe<T>, ProbePlace<DIOinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{DIOlegCurrent<T>, DIOlegCurrentAC<T>, L"I({:s})", DIOlegVoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{DIOlegCurrent<T>, DIOlegVoltage<T>}}},
        .instanceSize = sizeof(DIOinstance<T>),
        .modelSize = sizeof(DIOmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(DIO)

} // namespace tarvex
