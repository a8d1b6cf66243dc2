// The ODEV element records in the device store: records and store operations of
// device type 43 for both number types.
#include "engine/devices/special/odev/odev_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(ODEV, 43)

} // namespace tarvex
