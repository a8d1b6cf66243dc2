// The BSIM1 MOSFET records in the device store: records and store operations of
// device type 5 for both number types.
#include "engine/devices/bsim3/b1/b1_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(B1, 5)

} // namespace tarvex
