// The BSIM4 MOSFET records in the device store: records and store operations of
// device type 8 for both number types.
#include "engine/devices/bsim4/bsim4/bsim4_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(BSIM4, 8)

} // namespace tarvex
