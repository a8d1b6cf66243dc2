// Records of the TXL transmission line (device type 37) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-2 (3 and 4: one cell shared by all TXLs).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class TXLmodel : public ModelParent<TXLmodel<T>, TXLinstance<T>> {};

template <class T> class TXLinstance : public MoveOnlyInstance<TXLmodel<T>, 4> {
public:
    std::int32_t* Terminal(std::int32_t i) override {
        return i <= 2 ? &nodes[static_cast<std::size_t>(i - 1)] : &sharedNode;
    }

    // Shared by every TXL instance of the number type; starts as the ground node.
    static inline std::int32_t sharedNode = 0;
    std::array<std::int32_t, 2> nodes{};
};

extern template class TXLmodel<solver_traits::Binary64T>;
extern template class TXLmodel<solver_traits::Binary80T>;
extern template class TXLinstance<solver_traits::Binary64T>;
extern template class TXLinstance<solver_traits::Binary80T>;

} // namespace tarvex
