// The MESFET records in the device store: records and store operations of
// device type 28 for both number types.
#include "engine/devices/fet/mes/mes_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(MES, 28)

} // namespace tarvex
