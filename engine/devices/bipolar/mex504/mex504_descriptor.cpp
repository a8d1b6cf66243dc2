// Descriptor of the Mextram 504 bipolar transistor (device type 4): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/bipolar/mex504/mex504_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MEX504descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .probes = {{ProbeAt<MEX504instance<T>, T>(0, L"Ic({:s})"),
                    ProbeAt<MEX504instance<T>, T>(1, L"Ib({:s})"),
                    ProbeAt<MEX504instance<T>, T>(2, L"Is({:s})"),
                    ProbeAt<MEX504instance<T>, T>(3, L"Ie({:s})")}},
        .legs = {{LegLabels<T>(L"Ic({:s})", L"Vce({:s})"), LegLabels<T>(L"Ib({:s})", L"Vbe({:s})"),
                  LegLabels<T>(L"Is({:s})", L"Vse({:s})"), LegLabels<T>(L"Ie({:s})", nullptr)}},
        .instanceSize = sizeof(MEX504instance<T>),
        .modelSize = sizeof(MEX504model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MEX504)

} // namespace tarvex
