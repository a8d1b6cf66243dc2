// Descriptor of the voltage-controlled switch (device type 30): four terminals,
// 2 instance and 14 model parameter rows; nonlinear test, setters, parallel
// load, set-up, AC load, accept, noise and energy; the probe I, one power leg
// and its power pair.
#include "engine/devices/special/sw/sw_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* SWdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 2,
        .instanceParams = SWinstanceParams,
        .modelParamCount = 14,
        .modelParams = SWmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = SWparam<T>,
        .setModelParam = SWmParam<T>,
        .load = SWload<T>,
        .setup = SWsetup<T>,
        .acLoad = SWacLoad<T>,
        .accept = SWaccept<T>,
        .noise = SWnoise<T>,
        .storedEnergy = SWenergy<T>,
        .probes = {{ProbeEntry<T>{SWprobeCurrent<T>, ProbePlace<SWinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{SWlegCurrent<T>, SWacLegCurrent<T>, L"I({:s})", SWlegVoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{SWlegCurrent<T>, SWlegVoltage<T>}}},
        .instanceSize = sizeof(SWinstance<T>),
        .modelSize = sizeof(SWmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(SW)

} // namespace tarvex
