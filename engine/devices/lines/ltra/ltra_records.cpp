// The lossy transmission line records in the device store: records and store operations of
// device type 27 for both number types.
#include "engine/devices/lines/ltra/ltra_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(LTRA, 27)

} // namespace tarvex
