// Descriptor of the vertical DMOS transistor (device type 15): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/fet/vdmos1/vdmos1_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* VDMOS1descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 3,
        .probes = {{ProbeAt<VDMOS1instance<T>, T>(0, L"Id({:s})"),
                    ProbeAt<VDMOS1instance<T>, T>(1, L"Ig({:s})"),
                    ProbeAt<VDMOS1instance<T>, T>(2, L"Is({:s})")}},
        .legs = {{LegLabels<T>(L"Id({:s})", L"Vds({:s})"), LegLabels<T>(L"Ig({:s})", L"Vgs({:s})"),
                  LegLabels<T>(L"Is({:s})", nullptr)}},
        .instanceSize = sizeof(VDMOS1instance<T>),
        .modelSize = sizeof(VDMOS1model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(VDMOS1)

} // namespace tarvex
