// The level 1 MOSFET records in the device store: records and store operations of
// device type 11 for both number types.
#include "engine/devices/fet/mos1/mos1_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(MOS1, 11)

} // namespace tarvex
