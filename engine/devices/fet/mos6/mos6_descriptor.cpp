// Descriptor of the level 6 MOSFET (device type 14): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/fet/mos6/mos6_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MOS6descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .probes = {{ProbeAt<MOS6instance<T>, T>(0, L"Id({:s})"), ProbeAt<MOS6instance<T>, T>(1, L"Ig({:s})"),
                    ProbeAt<MOS6instance<T>, T>(2, L"Ib({:s})"),
                    ProbeAt<MOS6instance<T>, T>(3, L"Is({:s})")}},
        .legs = {{LegLabels<T>(L"Id({:s})", L"Vds({:s})"), LegLabels<T>(L"Ig({:s})", L"Vgs({:s})"),
                  LegLabels<T>(L"Ib({:s})", L"Vbs({:s})"), LegLabels<T>(L"Is({:s})", nullptr)}},
        .instanceSize = sizeof(MOS6instance<T>),
        .modelSize = sizeof(MOS6model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MOS6)

} // namespace tarvex
