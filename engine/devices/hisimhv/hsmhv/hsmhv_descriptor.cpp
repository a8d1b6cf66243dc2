// Descriptor of the HiSIM-HV MOSFET (device type 40): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/hisimhv/hsmhv/hsmhv_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* HSMHVdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .probes = {{ProbeWithoutPlace<T>(L"Id({:s})"), ProbeWithoutPlace<T>(L"Ig({:s})"),
                    ProbeWithoutPlace<T>(L"Ib({:s})"), ProbeWithoutPlace<T>(L"Is({:s})")}},
        .legs = {{LegLabels<T>(L"Id({:s})", L"Vds({:s})"), LegLabels<T>(L"Ig({:s})", L"Vgs({:s})"),
                  LegLabels<T>(L"Ib({:s})", L"Vbs({:s})"), LegLabels<T>(L"Is({:s})", nullptr)}},
        .instanceSize = sizeof(HSMHVinstance<T>),
        .modelSize = sizeof(HSMHVmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(HSMHV)

} // namespace tarvex
