// Records of the co-simulation device (device type 39) as the device store keeps them.
// Instance: no leg texts; node cells of terminals 1-32.
// The chip-state object moves with its record when the instance vector grows.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

#include <memory>

namespace tarvex {

// The per-instance state of a co-simulated chip; owned by its instance record.
class COSIMchipState {
public:
    COSIMchipState() = default;
    COSIMchipState(const COSIMchipState&) = delete;
    COSIMchipState& operator=(const COSIMchipState&) = delete;
    virtual ~COSIMchipState();
};

template <class T> class COSIMmodel : public ModelParent<COSIMmodel<T>, COSIMinstance<T>> {};

template <class T> class COSIMinstance : public UnbuiltInstance<T, COSIMmodel<T>, 0, 32, 0> {
public:
    std::unique_ptr<COSIMchipState> chipState; // made by the device set-up per live instance
};

extern template class COSIMmodel<solver_traits::Binary64T>;
extern template class COSIMmodel<solver_traits::Binary80T>;
extern template class COSIMinstance<solver_traits::Binary64T>;
extern template class COSIMinstance<solver_traits::Binary80T>;

} // namespace tarvex
