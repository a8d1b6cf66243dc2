// Descriptor of the EKV MOSFET (device type 10): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/fet/ekv/ekv_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* EKVdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .probes = {{ProbeAt<EKVinstance<T>, T>(0, L"Id({:s})"), ProbeAt<EKVinstance<T>, T>(1, L"Ig({:s})"),
                    ProbeAt<EKVinstance<T>, T>(2, L"Ib({:s})"), ProbeAt<EKVinstance<T>, T>(3, L"Is({:s})")}},
        .legs = {{LegLabels<T>(L"Id({:s})", L"Vds({:s})"), LegLabels<T>(L"Ig({:s})", L"Vgs({:s})"),
                  LegLabels<T>(L"Ib({:s})", L"Vbs({:s})"), LegLabels<T>(L"Is({:s})", nullptr)}},
        .instanceSize = sizeof(EKVinstance<T>),
        .modelSize = sizeof(EKVmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(EKV)

} // namespace tarvex
