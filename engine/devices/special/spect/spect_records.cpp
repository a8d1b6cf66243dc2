// The FRA source records in the device store: records and store operations of
// device type 44 for both number types.
#include "engine/devices/special/spect/spect_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(SPECT, 44)

} // namespace tarvex
