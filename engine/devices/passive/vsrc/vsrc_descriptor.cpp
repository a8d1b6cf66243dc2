// Descriptor of the independent voltage source (device type 35): two terminals,
// 20 instance parameters and no model parameters; parallel load, set-up,
// temperature, truncation, find-branch, AC load, accept, convergence-test and
// noise slots; the probe I, one power leg and one power pair.
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/passive/vsrc/vsrc_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* VSRCdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 20,
        .instanceParams = VSRCinstanceParams,
        .setInstanceParam = VSRCparam<T>,
        .load = VSRCload<T>,
        .setup = VSRCsetup<T>,
        .temperature = VSRCtemp<T>,
        .truncationError = VSRCtrunc<T>,
        .findBranch = VSRCfindBranch<T>,
        .acLoad = VSRCacLoad<T>,
        .accept = VSRCaccept<T>,
        .convergenceTest = VSRCconvTest<T>,
        .noise = VSRCnoise<T>,
        .probes = {{ProbeEntry<T>{VSRCcurrent<T>, ProbePlace<VSRCinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{VSRCcurrent<T>, VSRCcurrentAC<T>, L"I({:s})", VSRCvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{VSRCcurrent<T>, VSRCvoltage<T>}}},
        .instanceSize = sizeof(VSRCinstance<T>),
        .modelSize = sizeof(VSRCmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(VSRC)

} // namespace tarvex
