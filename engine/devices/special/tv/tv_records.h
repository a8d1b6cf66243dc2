// Records of the special-function device (device type 36) as the device store keeps them.
// Instance: 8 leg texts; node cells of terminals 1-8; probe slots I8 I7 I6 I2 I1.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"
#include "engine/expr/expression_owner.h"

#include <array>

namespace tarvex {

template <class T> class TVmodel : public ModelParent<TVmodel<T>, TVinstance<T>> {};

template <class T> class TVinstance : public UnbuiltInstance<T, TVmodel<T>, 8, 8, 5> {
public:
    // The twelve expressions "cycles", "clkoffset", "verr", "freqmult", "crowbar",
    // "offset", "powerup", "foldback", "ibuck", "en", "in", "incm"; each may be null.
    std::array<ExprOwner<T>, 12> expressions;
};

extern template class TVmodel<solver_traits::Binary64T>;
extern template class TVmodel<solver_traits::Binary80T>;
extern template class TVinstance<solver_traits::Binary64T>;
extern template class TVinstance<solver_traits::Binary80T>;

} // namespace tarvex
