// The independent current source records in the device store: records and store operations of
// device type 25 for both number types.
#include "engine/devices/passive/isrc/isrc_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(ISRC, 25)

} // namespace tarvex
