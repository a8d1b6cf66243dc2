// Records of the coupled multiconductor line (device type 38) as the device store keeps them.
// Instance: 4 leg texts; every terminal is one cell shared by all CPLs.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/unbuilt_device.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> class CPLmodel : public ModelParent<CPLmodel<T>, CPLinstance<T>> {
public:
    using Real = typename T::Real;

    CPLmodel() = default;
    CPLmodel(const CPLmodel&) = default;
    CPLmodel(CPLmodel&&) noexcept = default;
    ~CPLmodel() override = default;

    // The list parameters "r", "g", "l" and "c".
    std::vector<Real> r;
    std::vector<Real> g;
    std::vector<Real> l;
    std::vector<Real> c;
};

template <class T> class CPLinstance : public MoveOnlyInstance<CPLmodel<T>, 4> {
public:
    std::int32_t* Terminal(std::int32_t) override { return &sharedNode; }

    // Shared by every CPL instance of the number type; starts as the ground node.
    static inline std::int32_t sharedNode = 0;
};

extern template class CPLmodel<solver_traits::Binary64T>;
extern template class CPLmodel<solver_traits::Binary80T>;
extern template class CPLinstance<solver_traits::Binary64T>;
extern template class CPLinstance<solver_traits::Binary80T>;

} // namespace tarvex
