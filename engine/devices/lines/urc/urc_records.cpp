// The uniform RC line records in the device store: records and store operations of
// device type 0 for both number types.
#include "engine/devices/lines/urc/urc_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(URC, 0)

} // namespace tarvex
