// Records of the BSIM1 MOSFET (device type 5) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

namespace tarvex {

template <class T> class B1model : public ModelParent<B1model<T>, B1instance<T>> {};
template <class T> class B1instance : public UnbuiltInstance<T, B1model<T>, 4, 6, 4> {};

extern template class B1model<solver_traits::Binary64T>;
extern template class B1model<solver_traits::Binary80T>;
extern template class B1instance<solver_traits::Binary64T>;
extern template class B1instance<solver_traits::Binary80T>;

} // namespace tarvex
