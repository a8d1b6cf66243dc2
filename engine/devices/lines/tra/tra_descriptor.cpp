// Descriptor of the lossless transmission line (device type 32): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/lines/tra/tra_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* TRAdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .legs = {{LegLabels<T>(L"Ia({:s})", L"V1({:s})"), LegLabels<T>(L"Ib({:s})", L"V2({:s})"),
                  LegLabels<T>(L"Ic({:s})", nullptr), LegLabels<T>(L"Id({:s})", nullptr)}},
        .instanceSize = sizeof(TRAinstance<T>),
        .modelSize = sizeof(TRAmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(TRA)

} // namespace tarvex
