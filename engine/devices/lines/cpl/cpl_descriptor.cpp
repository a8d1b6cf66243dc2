// Descriptor of the coupled multiconductor line (device type 38): 4 terminals, 4 instance and 6
// model parameter rows, the setters and the set-up. The line has no load slot: the circuit
// load runs its passes. The four legs carry their labels only; an instance's terminals are
// the 2n end nodes of its n conductors.
#include "engine/devices/lines/line_port_currents.h"
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/cpl/cpl_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

namespace {

template <class T> std::uint32_t CPLendNodeCount(const GENinstance* instance) {
    return static_cast<const CPLinstance<T>*>(instance)->EndNodeCount();
}

} // namespace

template <class T> const DeviceDescriptor<T>* CPLdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceTerminalCount = &CPLendNodeCount<T>,
        .instanceParamCount = 4,
        .instanceParams = CPLinstanceParams,
        .modelParamCount = 6,
        .modelParams = CPLmodelParams,
        .setInstanceParam = CPLparam<T>,
        .setModelParam = CPLmParam<T>,
        .setup = CPLsetup<T>,
        .legs = kLabelledLineLegs<T>,
        .instanceSize = sizeof(CPLinstance<T>),
        .modelSize = sizeof(CPLmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(CPL)

} // namespace tarvex
