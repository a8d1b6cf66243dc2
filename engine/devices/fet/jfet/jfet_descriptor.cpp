// Descriptor of the JFET (device type 26): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/fet/jfet/jfet_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* JFETdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 3,
        .probes = {{ProbeAt<JFETinstance<T>, T>(0, L"Id({:s})"), ProbeAt<JFETinstance<T>, T>(1, L"Ig({:s})"),
                    ProbeAt<JFETinstance<T>, T>(2, L"Is({:s})")}},
        .legs = {{LegLabels<T>(L"Id({:s})", L"Vds({:s})"), LegLabels<T>(L"Ig({:s})", L"Vgs({:s})"),
                  LegLabels<T>(L"Is({:s})", nullptr)}},
        .instanceSize = sizeof(JFETinstance<T>),
        .modelSize = sizeof(JFETmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(JFET)

} // namespace tarvex
