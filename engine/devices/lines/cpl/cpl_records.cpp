// The coupled multiconductor line records in the device store: records and store operations of
// device type 38 for both number types.
#include "engine/devices/lines/cpl/cpl_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(CPL, 38)

} // namespace tarvex
