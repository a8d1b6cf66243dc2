// The current-controlled voltage source records in the device store: records and store operations of
// device type 19 for both number types.
#include "engine/devices/passive/ccvs/ccvs_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(CCVS, 19)

} // namespace tarvex
