// Descriptor of the current-controlled switch (device type 20): two terminals,
// 3 instance and 8 model parameter rows; nonlinear test, setters, parallel
// load, set-up, AC load and noise; the probe I, one power leg and its power pair.
#include "engine/devices/special/csw/csw_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* CSWdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 3,
        .instanceParams = CSWinstanceParams,
        .modelParamCount = 8,
        .modelParams = CSWmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = CSWparam<T>,
        .setModelParam = CSWmParam<T>,
        .load = CSWload<T>,
        .setup = CSWsetup<T>,
        .acLoad = CSWacLoad<T>,
        .noise = CSWnoise<T>,
        .probes = {{ProbeEntry<T>{CSWprobeCurrent<T>, ProbePlace<CSWinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{CSWlegCurrent<T>, CSWacLegCurrent<T>, L"I({:s})", CSWlegVoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{CSWlegCurrent<T>, CSWlegVoltage<T>}}},
        .instanceSize = sizeof(CSWinstance<T>),
        .modelSize = sizeof(CSWmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(CSW)

} // namespace tarvex
