// The charge-expression capacitor records in the device store: records and store operations of
// device type 17 for both number types.
#include "engine/devices/passive/nlc/nlc_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(NLC, 17)

} // namespace tarvex
