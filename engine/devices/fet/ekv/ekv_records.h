// Records of the EKV MOSFET (device type 10) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

namespace tarvex {

template <class T> class EKVmodel : public ModelParent<EKVmodel<T>, EKVinstance<T>> {};
template <class T> class EKVinstance : public UnbuiltInstance<T, EKVmodel<T>, 4, 6, 4> {};

extern template class EKVmodel<solver_traits::Binary64T>;
extern template class EKVmodel<solver_traits::Binary80T>;
extern template class EKVinstance<solver_traits::Binary64T>;
extern template class EKVinstance<solver_traits::Binary80T>;

} // namespace tarvex
