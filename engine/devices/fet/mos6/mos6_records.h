// Records of the level 6 MOSFET (device type 14) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

namespace tarvex {

template <class T> class MOS6model : public ModelParent<MOS6model<T>, MOS6instance<T>> {};
template <class T> class MOS6instance : public UnbuiltInstance<T, MOS6model<T>, 4, 6, 4> {};

extern template class MOS6model<solver_traits::Binary64T>;
extern template class MOS6model<solver_traits::Binary80T>;
extern template class MOS6instance<solver_traits::Binary64T>;
extern template class MOS6instance<solver_traits::Binary80T>;

} // namespace tarvex
