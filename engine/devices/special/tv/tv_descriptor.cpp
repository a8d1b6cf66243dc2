// Descriptor of the special-function device (device type 36): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/special/tv/tv_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* TVdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 8,
        .probes = {{ProbeAt<TVinstance<T>, T>(0, L"I8({:s})"), ProbeAt<TVinstance<T>, T>(1, L"I7({:s})"),
                    ProbeAt<TVinstance<T>, T>(2, L"I6({:s})"), ProbeAt<TVinstance<T>, T>(3, L"I2({:s})"),
                    ProbeAt<TVinstance<T>, T>(4, L"I1({:s})")}},
        .legs = {{LegLabels<T>(L"I8({:s})", L"V7({:s})"), LegLabels<T>(L"I7({:s})", L"V2({:s})"),
                  LegLabels<T>(L"I6({:s})", L"V1({:s})"), LegLabels<T>(L"I2({:s})", nullptr),
                  LegLabels<T>(L"I1({:s})", nullptr)}},
        .instanceSize = sizeof(TVinstance<T>),
        .modelSize = sizeof(TVmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(TV)

} // namespace tarvex
