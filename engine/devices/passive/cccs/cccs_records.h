// Records of the current-controlled current source (device type 18). The source
// drives gain times the controlling element's branch current from its positive
// terminal through itself to its negative one. The controlling element is known
// by name until set-up looks its branch equation up.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/cccs/current_controlled_records.h"
#include "engine/devices/passive/controlled_output.h"

namespace tarvex {

template <class T> class CCCSmodel : public ModelParent<CCCSmodel<T>, CCCSinstance<T>> {};

template <class T>
class CCCSinstance
    : public ShuntedCurrentOutput<CurrentControlledInstance<CCCSinstance<T>, CCCSmodel<T>, T>, T> {
public:
    using Real = typename T::Real;

    // (pos, controlling branch), (neg, controlling branch).
    Real* posCtrl = nullptr;
    Real* negCtrl = nullptr;
};

TARVEX_EXTERN_DEVICE_RECORDS(CCCS)

} // namespace tarvex
