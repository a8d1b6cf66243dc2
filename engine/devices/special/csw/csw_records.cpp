// The current-controlled switch records in the device store: records and store operations of
// device type 20 for both number types.
#include "engine/devices/special/csw/csw_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(CSW, 20)

} // namespace tarvex
