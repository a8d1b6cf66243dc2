// Records of the BSIM2 MOSFET (device type 6) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

namespace tarvex {

template <class T> class B2model : public ModelParent<B2model<T>, B2instance<T>> {};
template <class T> class B2instance : public UnbuiltInstance<T, B2model<T>, 4, 6, 4> {};

extern template class B2model<solver_traits::Binary64T>;
extern template class B2model<solver_traits::Binary80T>;
extern template class B2instance<solver_traits::Binary64T>;
extern template class B2instance<solver_traits::Binary80T>;

} // namespace tarvex
