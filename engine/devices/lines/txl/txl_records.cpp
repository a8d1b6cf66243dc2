// The TXL transmission line records in the device store: records and store operations of
// device type 37 for both number types.
#include "engine/devices/lines/txl/txl_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(TXL, 37)

} // namespace tarvex
