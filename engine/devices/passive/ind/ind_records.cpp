// The inductor records in the device store: records and store operations of
// device type 23 for both number types.
#include "engine/devices/passive/ind/ind_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(IND, 23)

} // namespace tarvex
