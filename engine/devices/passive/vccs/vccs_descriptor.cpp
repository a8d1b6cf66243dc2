// Descriptor of the voltage-controlled current source (device type 33): four terminals, twelve
// instance parameters and no model parameters; nonlinear test, parallel load, set-up, AC load
// and accept slots; the probe I, one power leg and one power pair.
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/devices/passive/vccs/vccs_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* VCCSdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 12,
        .instanceParams = VCCSinstanceParams,
        .needsOperatingPoint = VCCSnonlinear<T>,
        .setInstanceParam = VCCSparam<T>,
        .load = VCCSload<T>,
        .setup = VCCSsetup<T>,
        .acLoad = VCCSacLoad<T>,
        .accept = VCCSaccept<T>,
        .probes = {{ProbeEntry<T>{VCCSprobeCurrent<T>, ProbePlace<VCCSinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{VCCSlegCurrent<T>, VCCScurrentAC<T>, L"I({:s})", VCCSvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{VCCSlegCurrent<T>, VCCSvoltage<T>}}},
        .instanceSize = sizeof(VCCSinstance<T>),
        .modelSize = sizeof(VCCSmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(VCCS)

} // namespace tarvex
