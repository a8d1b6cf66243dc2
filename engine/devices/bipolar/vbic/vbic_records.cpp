// The VBIC bipolar transistor records in the device store: records and store operations of
// device type 3 for both number types.
#include "engine/devices/bipolar/vbic/vbic_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(VBIC, 3)

} // namespace tarvex
