// The Fowler-Nordheim diode records in the device store: records and store operations of
// device type 22 for both number types.
#include "engine/devices/bipolar/fnd/fnd_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(FND, 22)

} // namespace tarvex
