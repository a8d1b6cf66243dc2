// The lossless transmission line records in the device store: records and store operations of
// device type 32 for both number types.
#include "engine/devices/lines/tra/tra_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(TRA, 32)

} // namespace tarvex
