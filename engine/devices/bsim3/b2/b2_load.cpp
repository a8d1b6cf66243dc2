// The BSIM2 load, convergence test, truncation error, initial conditions, AC
// load, terminal currents and instance setter: the slots BSIM1 shares, over
// the BSIM2 records and channel evaluation.
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_load.h"

namespace tarvex {

TARVEX_INSTANTIATE_BSIM12_SLOTS(B2)

} // namespace tarvex
