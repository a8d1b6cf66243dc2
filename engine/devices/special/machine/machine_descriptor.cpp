// Descriptor of the state machine (device type 41): no terminals and no
// parameters; its outputs are right-hand-side currents loaded serially, and it
// takes part in the truncation, accept and convergence passes.
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/special/machine/machine_device.h"
#include "engine/devices/special/machine/machine_records.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* Machinedescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .serialLoad = MACHINEload<T>,
        .truncationError = MACHINEtrunc<T>,
        .accept = MACHINEaccept<T>,
        .convergenceTest = MACHINEconvTest<T>,
        .instanceSize = sizeof(Machineinstance<T>),
        .modelSize = sizeof(Machinemodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(Machine)

} // namespace tarvex
