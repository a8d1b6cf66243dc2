// The co-simulation device records in the device store: records and store operations of
// device type 39 for both number types.
#include "engine/devices/special/cosim/cosim_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

COSIMchipState::~COSIMchipState() = default;

TARVEX_INSTANTIATE_DEVICE_STORE(COSIM, 39)

} // namespace tarvex
