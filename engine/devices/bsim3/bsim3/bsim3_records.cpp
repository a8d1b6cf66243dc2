// The BSIM3 MOSFET records in the device store: records and store operations of
// device type 7 for both number types.
#include "engine/devices/bsim3/bsim3/bsim3_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(BSIM3, 7)

} // namespace tarvex
