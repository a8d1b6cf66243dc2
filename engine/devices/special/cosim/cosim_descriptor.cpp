// Descriptor of the co-simulation device (device type 39): 32 terminals and no
// parameters; its chip model's currents are loaded serially, and it takes part
// in the truncation, accept and convergence passes.
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/special/cosim/cosim_device.h"
#include "engine/devices/special/cosim/cosim_records.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* COSIMdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 32,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .serialLoad = COSIMload<T>,
        .setup = COSIMsetup<T>,
        .truncationError = COSIMtrunc<T>,
        .accept = COSIMaccept<T>,
        .convergenceTest = COSIMconvTest<T>,
        .instanceSize = sizeof(COSIMinstance<T>),
        .modelSize = sizeof(COSIMmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(COSIM)

} // namespace tarvex
