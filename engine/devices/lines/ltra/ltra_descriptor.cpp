// Descriptor of the lossy transmission line (device type 27): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/lines/ltra/ltra_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* LTRAdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .legs = {{LegLabels<T>(L"Ia({:s})", nullptr), LegLabels<T>(L"Ib({:s})", nullptr),
                  LegLabels<T>(L"Ic({:s})", nullptr), LegLabels<T>(L"Id({:s})", nullptr)}},
        .instanceSize = sizeof(LTRAinstance<T>),
        .modelSize = sizeof(LTRAmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(LTRA)

} // namespace tarvex
