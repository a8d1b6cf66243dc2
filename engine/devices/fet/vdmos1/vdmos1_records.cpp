// The vertical DMOS transistor records in the device store: records and store operations of
// device type 15 for both number types.
#include "engine/devices/fet/vdmos1/vdmos1_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(VDMOS1, 15)

} // namespace tarvex
