// The voltage-controlled voltage source records in the device store: records and store operations of
// device type 34 for both number types.
#include "engine/devices/passive/vcvs/vcvs_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(VCVS, 34)

} // namespace tarvex
