// Descriptor of the BSIM1 MOSFET (device type 5), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/bsim3/b1/b1_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* B1descriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<B1model<T>, T>(4, kUnbuiltMosfetLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(B1)

} // namespace tarvex
