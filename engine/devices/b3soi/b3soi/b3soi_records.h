// Records of the B3SOI MOSFET (device type 9) as the device store keeps them.
// Instance: 7 leg texts; node cells of terminals 1-8 then 4 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

namespace tarvex {

template <class T> class B3SOImodel : public ModelParent<B3SOImodel<T>, B3SOIinstance<T>> {};
template <class T> class B3SOIinstance : public UnbuiltInstance<T, B3SOImodel<T>, 7, 12, 4> {};

extern template class B3SOImodel<solver_traits::Binary64T>;
extern template class B3SOImodel<solver_traits::Binary80T>;
extern template class B3SOIinstance<solver_traits::Binary64T>;
extern template class B3SOIinstance<solver_traits::Binary80T>;

} // namespace tarvex
