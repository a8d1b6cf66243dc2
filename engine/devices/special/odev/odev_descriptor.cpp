// Descriptor of the ODEV element (device type 43): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/special/odev/odev_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* ODEVdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 5,
        .probes = {{ProbeAt<ODEVinstance<T>, T>(0, L"Io({:s})"), ProbeAt<ODEVinstance<T>, T>(1, L"Ip({:s})"),
                    ProbeAt<ODEVinstance<T>, T>(2, L"In({:s})")}},
        .legs = {{LegLabels<T>(L"Io({:s})", L"Vpn({:s})"), LegLabels<T>(L"Ip({:s})", L"Von({:s})"),
                  LegLabels<T>(L"In({:s})", nullptr)}},
        .instanceSize = sizeof(ODEVinstance<T>),
        .modelSize = sizeof(ODEVmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(ODEV)

} // namespace tarvex
