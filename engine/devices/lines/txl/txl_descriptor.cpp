// Descriptor of the TXL single lossy line (device type 37): 4 terminals, 3 instance and 7
// model parameter rows, the setters and the set-up. The line has no load slot: the circuit
// load runs its passes. The four legs carry their labels only.
#include "engine/devices/lines/line_port_currents.h"
#include "engine/devices/lines/txl/txl_device.h"
#include "engine/devices/lines/txl/txl_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* TXLdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 3,
        .instanceParams = TXLinstanceParams,
        .modelParamCount = 7,
        .modelParams = TXLmodelParams,
        .setInstanceParam = TXLparam<T>,
        .setModelParam = TXLmParam<T>,
        .setup = TXLsetup<T>,
        .legs = kLabelledLineLegs<T>,
        .instanceSize = sizeof(TXLinstance<T>),
        .modelSize = sizeof(TXLmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(TXL)

} // namespace tarvex
