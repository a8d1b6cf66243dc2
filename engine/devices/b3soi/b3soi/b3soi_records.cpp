// The B3SOI MOSFET records in the device store: records and store operations of
// device type 9 for both number types.
#include "engine/devices/b3soi/b3soi/b3soi_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(B3SOI, 9)

} // namespace tarvex
