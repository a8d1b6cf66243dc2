// The capacitor records in the device store: records and store operations of
// device type 16 for both number types.
#include "engine/devices/passive/cap/cap_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(CAP, 16)

} // namespace tarvex
