// Descriptor of the voltage-controlled voltage source (device type 34): four terminals, ten
// instance parameters and no model parameters; nonlinear test, parallel load, set-up,
// find-branch, AC load and accept slots; the probe I, one power leg and one power pair.
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/devices/passive/vcvs/vcvs_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* VCVSdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 10,
        .instanceParams = VCVSinstanceParams,
        .needsOperatingPoint = VCVSnonlinear<T>,
        .setInstanceParam = VCVSparam<T>,
        .load = VCVSload<T>,
        .setup = VCVSsetup<T>,
        .findBranch = VCVSfindBranch<T>,
        .acLoad = VCVSacLoad<T>,
        .accept = VCVSaccept<T>,
        .probes = {{ProbeEntry<T>{VCVScurrent<T>, ProbePlace<VCVSinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{VCVScurrent<T>, VCVScurrentAC<T>, L"I({:s})", VCVSvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{VCVScurrent<T>, VCVSvoltage<T>}}},
        .instanceSize = sizeof(VCVSinstance<T>),
        .modelSize = sizeof(VCVSmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(VCVS)

} // namespace tarvex
