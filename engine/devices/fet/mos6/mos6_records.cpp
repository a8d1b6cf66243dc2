// The level 6 MOSFET records in the device store: records and store operations of
// device type 14 for both number types.
#include "engine/devices/fet/mos6/mos6_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(MOS6, 14)

} // namespace tarvex
