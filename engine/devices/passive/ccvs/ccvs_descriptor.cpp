// Descriptor of the current-controlled voltage source (device type 19): two
// terminals, two instance parameters and no model parameters; the serial load
// (also the AC load), set-up and find-branch slots; the probe I, one power leg
// and one power pair. A null slot is an operation the type does not offer.
#include "engine/devices/passive/ccvs/ccvs_device.h"
#include "engine/devices/passive/ccvs/ccvs_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* CCVSdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 2,
        .instanceParams = CCVSinstanceParams,
        .setInstanceParam = CCVSparam<T>,
        .serialLoad = CCVSload<T>,
        .setup = CCVSsetup<T>,
        .findBranch = CCVSfindBranch<T>,
        .acLoad = CCVSload<T>,
        .probes = {{ProbeEntry<T>{CCVScurrent<T>, ProbePlace<CCVSinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{CCVSlegCurrent<T>, CCVScurrentAC<T>, L"I({:s})", CCVSvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{CCVSlegCurrent<T>, CCVSvoltage<T>}}},
        .instanceSize = sizeof(CCVSinstance<T>),
        .modelSize = sizeof(CCVSmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(CCVS)

} // namespace tarvex
