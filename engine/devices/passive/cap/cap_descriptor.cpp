// Descriptor of the capacitor (device type 16): terminals, probe and leg
// labels, record sizes, and whether the circuit set-up must keep an instance
// that dangles. A null slot is an operation the type does not offer.
#include "engine/devices/passive/cap/cap_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

namespace {

template <class T> bool CAPkeptWhenDangling(const GENinstance* instance) {
    return (static_cast<const CAPinstance<T>&>(*instance).flags & kCapacitorKeptWhenDangling) != 0;
}

} // namespace

template <class T> const DeviceDescriptor<T>* CAPdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .keptWhenDangling = &CAPkeptWhenDangling<T>,
        .probes = {{ProbeAt<CAPinstance<T>, T>(0, L"I({:s})")}},
        .legs = {{LegLabels<T>(L"I({:s})", L"V({:s})")}},
        .instanceSize = sizeof(CAPinstance<T>),
        .modelSize = sizeof(CAPmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(CAP)

} // namespace tarvex
