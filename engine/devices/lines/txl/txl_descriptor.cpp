// Descriptor of the TXL transmission line (device type 37), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/lines/txl/txl_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* TXLdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<TXLmodel<T>, T>(4, kUnbuiltLineLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(TXL)

} // namespace tarvex
