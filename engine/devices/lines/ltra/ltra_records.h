// Records of the lossy transmission line (device type 27) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> class LTRAmodel : public ModelParent<LTRAmodel<T>, LTRAinstance<T>> {
public:
    using Real = typename T::Real;

    LTRAmodel() = default;
    LTRAmodel(const LTRAmodel&) = default;
    LTRAmodel(LTRAmodel&&) noexcept = default;
    ~LTRAmodel() override = default;

    // Convolution coefficients by time-point index, filled by the line itself.
    std::vector<Real> h1dashCoeffs;
    std::vector<Real> h2Coeffs;
    std::vector<Real> h3dashCoeffs;
};

template <class T> class LTRAinstance : public PowerLegs<LTRAmodel<T>, 4> {
public:
    LTRAinstance() = default;
    LTRAinstance(LTRAinstance&&) noexcept = default;
    LTRAinstance(const LTRAinstance&) = delete;
    ~LTRAinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 4> nodes{};
};

extern template class LTRAmodel<solver_traits::Binary64T>;
extern template class LTRAmodel<solver_traits::Binary80T>;
extern template class LTRAinstance<solver_traits::Binary64T>;
extern template class LTRAinstance<solver_traits::Binary80T>;

} // namespace tarvex
