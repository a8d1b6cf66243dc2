// The second voltage-controlled switch records in the device store: records and store operations of
// device type 31 for both number types.
#include "engine/devices/special/sw2/sw2_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(SW2, 31)

} // namespace tarvex
