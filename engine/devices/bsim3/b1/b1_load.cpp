// The BSIM1 load, convergence test, truncation error, initial conditions, AC
// load, terminal currents and instance setter: the slots BSIM2 shares, over
// the BSIM1 records and channel evaluation.
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_load.h"

namespace tarvex {

TARVEX_INSTANTIATE_BSIM12_SLOTS(B1)

} // namespace tarvex
