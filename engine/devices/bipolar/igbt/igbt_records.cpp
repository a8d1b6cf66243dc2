// The IGBT records in the device store: records and store operations of
// device type 42 for both number types.
#include "engine/devices/bipolar/igbt/igbt_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(IGBT, 42)

} // namespace tarvex
