// The Gummel-Poon bipolar transistor records in the device store: records and store operations of
// device type 2 for both number types.
#include "engine/devices/bipolar/bjt/bjt_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(BJT, 2)

} // namespace tarvex
