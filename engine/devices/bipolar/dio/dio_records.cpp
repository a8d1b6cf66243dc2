// The junction diode records in the device store: records and store operations of
// device type 21 for both number types.
#include "engine/devices/bipolar/dio/dio_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(DIO, 21)

} // namespace tarvex
