// The behavioural source records in the device store: records and store operations of
// device type 1 for both number types.
#include "engine/devices/passive/asrc/asrc_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(ASRC, 1)

} // namespace tarvex
