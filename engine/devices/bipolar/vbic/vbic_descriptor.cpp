// Descriptor of the VBIC bipolar transistor (device type 3): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/bipolar/vbic/vbic_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* VBICdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .probes = {{ProbeAt<VBICinstance<T>, T>(0, L"Ic({:s})"), ProbeAt<VBICinstance<T>, T>(1, L"Ib({:s})"),
                    ProbeAt<VBICinstance<T>, T>(2, L"Is({:s})"),
                    ProbeAt<VBICinstance<T>, T>(3, L"Ie({:s})")}},
        .legs = {{LegLabels<T>(L"Ic({:s})", L"Vce({:s})"), LegLabels<T>(L"Ib({:s})", L"Vbe({:s})"),
                  LegLabels<T>(L"Is({:s})", L"Vse({:s})"), LegLabels<T>(L"Ie({:s})", nullptr)}},
        .instanceSize = sizeof(VBICinstance<T>),
        .modelSize = sizeof(VBICmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(VBIC)

} // namespace tarvex
