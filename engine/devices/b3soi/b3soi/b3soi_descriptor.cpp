// Descriptor of the B3SOI MOSFET (device type 9): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/b3soi/b3soi/b3soi_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* B3SOIdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 8,
        .probes = {{ProbeAt<B3SOIinstance<T>, T>(0, L"Id({:s})"),
                    ProbeAt<B3SOIinstance<T>, T>(1, L"Ig({:s})"),
                    ProbeAt<B3SOIinstance<T>, T>(2, L"Ib({:s})"),
                    ProbeAt<B3SOIinstance<T>, T>(3, L"Is({:s})")}},
        .legs = {{LegLabels<T>(L"Id({:s})", L"Vds({:s})"), LegLabels<T>(L"Ig({:s})", L"Vgs({:s})"),
                  LegLabels<T>(L"Ib({:s})", L"Vbs({:s})"), LegLabels<T>(L"Is({:s})", nullptr)}},
        .instanceSize = sizeof(B3SOIinstance<T>),
        .modelSize = sizeof(B3SOImodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(B3SOI)

} // namespace tarvex
