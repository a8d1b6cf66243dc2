// The level 2 MOSFET records in the device store: records and store operations of
// device type 12 for both number types.
#include "engine/devices/fet/mos2/mos2_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(MOS2, 12)

} // namespace tarvex
