// Descriptor of the Mextram 504 bipolar transistor (device type 4), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/bipolar/mex504/mex504_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MEX504descriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<MEX504model<T>, T>(4, kUnbuiltBipolarLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MEX504)

} // namespace tarvex
