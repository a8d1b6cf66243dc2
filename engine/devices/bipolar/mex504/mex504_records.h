// Records of the Mextram 504 bipolar transistor (device type 4) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 7 internal nodes; probe slots Ic Ib Is Ie.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

namespace tarvex {

template <class T> class MEX504model : public ModelParent<MEX504model<T>, MEX504instance<T>> {};
template <class T> class MEX504instance : public UnbuiltInstance<T, MEX504model<T>, 4, 11, 4> {};

extern template class MEX504model<solver_traits::Binary64T>;
extern template class MEX504model<solver_traits::Binary80T>;
extern template class MEX504instance<solver_traits::Binary64T>;
extern template class MEX504instance<solver_traits::Binary80T>;

} // namespace tarvex
