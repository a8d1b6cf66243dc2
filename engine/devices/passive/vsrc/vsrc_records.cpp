// The independent voltage source records in the device store: records and store operations of
// device type 35 for both number types.
#include "engine/devices/passive/vsrc/vsrc_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(VSRC, 35)

} // namespace tarvex
