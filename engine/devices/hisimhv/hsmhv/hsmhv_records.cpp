// The HiSIM-HV MOSFET records in the device store: records and store operations of
// device type 40 for both number types.
#include "engine/devices/hisimhv/hsmhv/hsmhv_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(HSMHV, 40)

} // namespace tarvex
