// Descriptor of the BSIM3 MOSFET (device type 7): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/bsim3/bsim3/bsim3_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* BSIM3descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .probes = {{ProbeAt<BSIM3instance<T>, T>(0, L"Id({:s})"),
                    ProbeAt<BSIM3instance<T>, T>(1, L"Ig({:s})"),
                    ProbeAt<BSIM3instance<T>, T>(2, L"Ib({:s})"),
                    ProbeAt<BSIM3instance<T>, T>(3, L"Is({:s})")}},
        .legs = {{LegLabels<T>(L"Id({:s})", L"Vds({:s})"), LegLabels<T>(L"Ig({:s})", L"Vgs({:s})"),
                  LegLabels<T>(L"Ib({:s})", L"Vbs({:s})"), LegLabels<T>(L"Is({:s})", nullptr)}},
        .instanceSize = sizeof(BSIM3instance<T>),
        .modelSize = sizeof(BSIM3model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(BSIM3)

} // namespace tarvex
