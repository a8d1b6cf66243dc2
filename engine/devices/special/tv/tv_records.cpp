// The special-function device records in the device store: records and store operations of
// device type 36 for both number types.
#include "engine/devices/special/tv/tv_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(TV, 36)

} // namespace tarvex
