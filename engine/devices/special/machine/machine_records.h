// Records of the state machine (device type 41) as the device store keeps them.
// Instance: no leg texts; no terminals.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

#include <cstdint>

namespace tarvex {

template <class T> class Machinemodel : public ModelParent<Machinemodel<T>, Machineinstance<T>> {};

template <class T> class Machineinstance : public TerminallessInstance<Machinemodel<T>> {};

extern template class Machinemodel<solver_traits::Binary64T>;
extern template class Machinemodel<solver_traits::Binary80T>;
extern template class Machineinstance<solver_traits::Binary64T>;
extern template class Machineinstance<solver_traits::Binary80T>;

} // namespace tarvex
