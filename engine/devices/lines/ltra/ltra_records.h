// Records of the lossy transmission line (device type 27) as the device store keeps them. The
// model holds the line per unit length and what the kind of line (RLC, RC, RG or LC) derives
// from it, with the convolution weights of the present time point that all its instances
// share; an instance holds its ports' values at every stored time point.
// Instance: 4 leg texts; node cells of terminals 1-4.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex {

enum LtraSelector : std::int32_t {
    kLtraNoControl = 28,
    kLtraStepLimit = 32,
    kLtraNoStepLimit = 33,
    kLtraLinear = 34,
    kLtraQuadratic = 35,
    kLtraMixed = 36,
    kLtraRlc = 37,
    kLtraRc = 38,
    kLtraRg = 39,
    kLtraLc = 40,
};

template <class T> class LTRAmodel : public ModelParent<LTRAmodel<T>, LTRAinstance<T>> {
public:
    using Real = typename T::Real;

    LTRAmodel() = default;
    LTRAmodel(const LTRAmodel&) = default;
    LTRAmodel(LTRAmodel&&) noexcept = default;
    ~LTRAmodel() override = default;

    Real h1dashFirst = 0;
    Real h2First = 0;
    Real h3dashFirst = 0;
    // Convolution coefficients by time-point index, filled by the line itself.
    std::vector<Real> h1dashCoeffs;
    std::vector<Real> h2Coeffs;
    std::vector<Real> h3dashCoeffs;
    Real g = 0;
    Real r = 0;
    Real l = 0;
    Real c = 0;
    Real len = 0;
    Real td = 0;
    Real z0 = 0;
    Real y0 = 0;
    Real alpha = 0;
    Real beta = 0;
    Real atten = 0;
    Real cByR = 0;
    Real rclSq = 0;
    Real intH1dash = 0;
    Real intH2 = 0;
    Real intH3dash = 0;
    Real rgCosh = 0;
    Real rgSeries = 0;
    Real rgShunt = 0;
    std::int32_t auxIndex = 0;
    Real compactRel = 0;
    Real compactAbs = 0;
    std::uint8_t options = 0; // LtraModelOption masks
    Real cutoffTime = 0;
    std::uint8_t given = 0; // LtraModelGiven masks
    std::int32_t stepControl = 0;
    std::int32_t interpolation = 0;
    std::int32_t stepLimit = 0;
    Real absTol = 0;
    Real relTol = 0;
    std::int32_t lineCase = 0;

    // The delayed-time reading of the present time point, shared by the instances: whether
    // the present time is beyond td, the index i of the middle (quadratic) or first (linear)
    // sample and the weights; with the time and point count they were made for.
    bool afterTd = false;
    bool useQuadratic = false;
    std::int32_t interpIndex = 0;
    std::array<Real, 3> quad{};
    std::array<Real, 2> lin{};
    double preparedTime = -1;
    std::int64_t preparedPoints = -1;
};

template <class T> class LTRAinstance : public NodalInstance<LTRAinstance<T>, LTRAmodel<T>, 4> {
public:
    using Real = typename T::Real;

    std::array<std::int32_t, 4> nodes{};
    std::int32_t branch1 = 0;
    std::int32_t branch2 = 0;
    Real input1 = 0;
    Real input2 = 0;
    Real v1ic = 0;
    Real i1ic = 0;
    Real v2ic = 0;
    Real i2ic = 0;
    std::vector<Real> v1History;
    std::vector<Real> i1History;
    std::vector<Real> v2History;
    std::vector<Real> i2History;
    Real* br1Pos1 = nullptr;
    Real* br1Neg1 = nullptr;
    Real* br1Pos2 = nullptr;
    Real* br1Neg2 = nullptr;
    Real* br1Br1 = nullptr;
    Real* br1Br2 = nullptr;
    Real* br2Pos1 = nullptr;
    Real* br2Neg1 = nullptr;
    Real* br2Pos2 = nullptr;
    Real* br2Neg2 = nullptr;
    Real* br2Br1 = nullptr;
    Real* br2Br2 = nullptr;
    Real* pos1Br1 = nullptr;
    Real* neg1Br1 = nullptr;
    Real* pos2Br2 = nullptr;
    Real* neg2Br2 = nullptr;
    std::uint8_t given = 0; // LtraInstanceGiven masks
};

TARVEX_EXTERN_DEVICE_RECORDS(LTRA)

} // namespace tarvex
