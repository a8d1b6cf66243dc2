// The voltage-controlled current source records in the device store: records and store operations of
// device type 33 for both number types.
#include "engine/devices/passive/vccs/vccs_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(VCCS, 33)

} // namespace tarvex
