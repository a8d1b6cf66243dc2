// Descriptor of the voltage-controlled voltage source (device type 34): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/passive/vcvs/vcvs_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* VCVSdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .probes = {{ProbeAt<VCVSinstance<T>, T>(0, L"I({:s})")}},
        .legs = {{LegLabels<T>(L"I({:s})", L"V({:s})")}},
        .instanceSize = sizeof(VCVSinstance<T>),
        .modelSize = sizeof(VCVSmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(VCVS)

} // namespace tarvex
