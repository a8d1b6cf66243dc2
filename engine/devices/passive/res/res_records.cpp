// The resistor records in the device store: records and store operations of
// device type 29 for both number types.
#include "engine/devices/passive/res/res_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(RES, 29)

} // namespace tarvex
