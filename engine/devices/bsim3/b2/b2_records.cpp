// The BSIM2 MOSFET records in the device store: records and store operations of
// device type 6 for both number types.
#include "engine/devices/bsim3/b2/b2_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(B2, 6)

} // namespace tarvex
