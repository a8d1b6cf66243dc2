// Descriptor of the B3SOI MOSFET (device type 9), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/b3soi/b3soi/b3soi_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* B3SOIdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<B3SOImodel<T>, T>(8, kUnbuiltMosfetLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(B3SOI)

} // namespace tarvex
