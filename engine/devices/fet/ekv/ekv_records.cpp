// The EKV MOSFET records in the device store: records and store operations of
// device type 10 for both number types.
#include "engine/devices/fet/ekv/ekv_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(EKV, 10)

} // namespace tarvex
