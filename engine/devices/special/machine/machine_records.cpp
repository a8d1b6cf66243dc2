// The state machine records in the device store: records and store operations of
// device type 41 for both number types.
#include "engine/devices/special/machine/machine_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(Machine, 41)

} // namespace tarvex
