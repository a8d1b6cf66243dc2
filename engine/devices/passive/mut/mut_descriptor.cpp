// Descriptor of the mutual inductance (device type 24): no terminals, the 4-row
// instance table, set-up, AC load and stored energy, and the coupling as the
// topology checks read it. Its transient terms are no load slot: the
// inductors' flux update applies them. A null slot is an operation the type
// does not offer.
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/passive/mut/mut_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

namespace {

template <class T> MutualCoupling<T> MUTcoupling(const GENinstance* instance) {
    const auto& here = static_cast<const MUTinstance<T>&>(*instance);
    return {here.k, here.handle1, here.handle2};
}

} // namespace

template <class T> const DeviceDescriptor<T>* MUTdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 0,
        .instanceParamCount = 4,
        .instanceParams = MUTinstanceParams,
        .setInstanceParam = MUTparam<T>,
        .setup = MUTsetup<T>,
        .acLoad = MUTacLoad<T>,
        .storedEnergy = MUTenergy<T>,
        .coupling = &MUTcoupling<T>,
        .instanceSize = sizeof(MUTinstance<T>),
        .modelSize = sizeof(MUTmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MUT)

} // namespace tarvex
