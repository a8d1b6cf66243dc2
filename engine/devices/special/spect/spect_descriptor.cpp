// Descriptor of the FRA source (device type 44): two terminals, 23 instance
// parameter rows and no model parameters; setter, parallel load, set-up,
// temperature, truncation error, AC load and accept; the probe I, one power leg
// and its power pair.
#include "engine/devices/special/spect/spect_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* SPECTdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 23,
        .instanceParams = SPECTinstanceParams,
        .setInstanceParam = SPECTparam<T>,
        .load = SPECTload<T>,
        .setup = SPECTsetup<T>,
        .temperature = SPECTtemp<T>,
        .truncationError = SPECTtrunc<T>,
        .acLoad = SPECTacLoad<T>,
        .accept = SPECTaccept<T>,
        .probes = {{ProbeEntry<T>{SPECTcurrent<T>, ProbePlace<SPECTinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{SPECTcurrent<T>, SPECTacCurrent<T>, L"I({:s})", SPECTvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{SPECTcurrent<T>, SPECTvoltage<T>}}},
        .instanceSize = sizeof(SPECTinstance<T>),
        .modelSize = sizeof(SPECTmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(SPECT)

} // namespace tarvex
