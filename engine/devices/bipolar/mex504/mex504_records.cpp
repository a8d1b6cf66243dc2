// The Mextram 504 bipolar transistor records in the device store: records and store operations of
// device type 4 for both number types.
#include "engine/devices/bipolar/mex504/mex504_records.h"

#include "engine/devices/registry/model_functions_impl.h"

namespace tarvex {

TARVEX_INSTANTIATE_DEVICE_STORE(MEX504, 4)

} // namespace tarvex
