// Descriptor of the BSIM2 MOSFET (device type 6), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/bsim3/b2/b2_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* B2descriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<B2model<T>, T>(4, kUnbuiltMosfetLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(B2)

} // namespace tarvex
