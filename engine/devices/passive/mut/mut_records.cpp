// The mutual inductance records in the device store: records and store operations of
// device type 24 for both number types.
#include "engine/devices/passive/mut/mut_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(MUT, 24)

} // namespace tarvex
