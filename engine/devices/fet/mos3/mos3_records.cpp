// The level 3 MOSFET records in the device store: records and store operations of
// device type 13 for both number types.
#include "engine/devices/fet/mos3/mos3_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(MOS3, 13)

} // namespace tarvex
