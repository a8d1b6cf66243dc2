// Descriptor of the EKV MOSFET (device type 10), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/fet/ekv/ekv_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* EKVdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<EKVmodel<T>, T>(4, kUnbuiltMosfetLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(EKV)

} // namespace tarvex
