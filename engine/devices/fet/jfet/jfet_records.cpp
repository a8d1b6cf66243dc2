// The JFET records in the device store: records and store operations of
// device type 26 for both number types.
#include "engine/devices/fet/jfet/jfet_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(JFET, 26)

} // namespace tarvex
