// Records of the HiSIM-HV MOSFET (device type 40) as the device store keeps them.
// Instance: 6 leg texts; node cells of terminals 1-4 then 10 internal nodes.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

#include <string>

namespace tarvex {

template <class T> class HSMHVmodel : public ModelParent<HSMHVmodel<T>, HSMHVinstance<T>> {
public:
    std::wstring version; // text of the "version" parameter
};

template <class T> class HSMHVinstance : public UnbuiltInstance<T, HSMHVmodel<T>, 6, 14, 0> {};

extern template class HSMHVmodel<solver_traits::Binary64T>;
extern template class HSMHVmodel<solver_traits::Binary80T>;
extern template class HSMHVinstance<solver_traits::Binary64T>;
extern template class HSMHVinstance<solver_traits::Binary80T>;

} // namespace tarvex
