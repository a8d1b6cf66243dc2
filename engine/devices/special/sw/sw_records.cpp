// The voltage-controlled switch records in the device store: records and store operations of
// device type 30 for both number types.
#include "engine/devices/special/sw/sw_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(SW, 30)

} // namespace tarvex
