// Descriptor of the current-controlled current source (device type 18): two
// terminals, two instance parameters and no model parameters; the serial load
// (also the AC load) and set-up slots; the probe I, one power leg and one power
// pair. A null slot is an operation the type does not offer.
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/passive/cccs/cccs_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* CCCSdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 2,
        .instanceParams = CCCSinstanceParams,
        .setInstanceParam = CCCSparam<T>,
        .serialLoad = CCCSload<T>,
        .setup = CCCSsetup<T>,
        .acLoad = CCCSload<T>,
        .probes = {{ProbeEntry<T>{CCCScurrent<T>, ProbePlace<CCCSinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{CCCSlegCurrent<T>, CCCScurrentAC<T>, L"I({:s})", CCCSvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{CCCSlegCurrent<T>, CCCSvoltage<T>}}},
        .instanceSize = sizeof(CCCSinstance<T>),
        .modelSize = sizeof(CCCSmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(CCCS)

} // namespace tarvex
