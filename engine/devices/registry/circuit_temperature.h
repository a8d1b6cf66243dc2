// The temperature phase of a job: the thermal voltage at the circuit's
// temperature, then every device type's temperature update in table order. The
// DC sweep calls it again for each temperature point.
#pragma once

#include "engine/devices/registry/registry_state_fwd.h"

namespace tarvex {

template <class T> void CKTtemp(CKTcircuit<T>* ckt);

} // namespace tarvex
