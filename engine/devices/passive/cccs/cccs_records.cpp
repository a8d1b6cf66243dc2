// The current-controlled current source records in the device store: records and store operations of
// device type 18 for both number types.
#include "engine/devices/passive/cccs/cccs_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(CCCS, 18)

} // namespace tarvex
