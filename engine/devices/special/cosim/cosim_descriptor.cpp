// Descriptor of the co-simulation device (device type 39), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/special/cosim/cosim_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* COSIMdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<COSIMmodel<T>, T>(32, kUnbuiltNoLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(COSIM)

} // namespace tarvex
