// Records of the lossless transmission line (device type 32) as the device store keeps them.
// Each port is z0 from its positive terminal to an internal node, then a voltage source to
// its negative terminal carrying the wave that left the other port one delay earlier.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> class TRAmodel : public ModelParent<TRAmodel<T>, TRAinstance<T>> {};

template <class T> class TRAinstance : public NodalInstance<TRAinstance<T>, TRAmodel<T>, 4> {
public:
    using Real = typename T::Real;

    // N1, N2, N3, N4, then the internal nodes behind the z0 of port 1 and port 2.
    std::array<std::int32_t, 6> nodes{};
    Real z0 = 0;
    Real y0 = 0;
    Real td = 0;
    Real nl = 0;
    Real f = 0;
    Real wave1 = 0; // delayed wave driving port 1
    Real wave2 = 0;
    Real v1ic = 0;
    Real i1ic = 0;
    Real v2ic = 0;
    Real i2ic = 0;
    Real relTol = 0;
    Real absTol = 0;
    // Triples (time, wave for port 1, wave for port 2) of accepted points.
    std::vector<Real> history;
    std::int32_t lastPoint = 0;
    std::int32_t historyCapacity = 0; // triples held beyond the first
    std::int32_t branch1 = 0;
    std::int32_t branch2 = 0;
    Real* br1Br2 = nullptr;
    Real* br1Int1 = nullptr;
    Real* br1Neg1 = nullptr;
    Real* br1Neg2 = nullptr;
    Real* br1Pos2 = nullptr;
    Real* br2Br1 = nullptr;
    Real* br2Int2 = nullptr;
    Real* br2Neg1 = nullptr;
    Real* br2Neg2 = nullptr;
    Real* br2Pos1 = nullptr;
    Real* int1Br1 = nullptr;
    Real* int1Int1 = nullptr;
    Real* int1Pos1 = nullptr;
    Real* int2Br2 = nullptr;
    Real* int2Int2 = nullptr;
    Real* int2Pos2 = nullptr;
    Real* neg1Br1 = nullptr;
    Real* neg2Br2 = nullptr;
    Real* pos1Int1 = nullptr;
    Real* pos1Pos1 = nullptr;
    Real* pos2Int2 = nullptr;
    Real* pos2Pos2 = nullptr;
    std::uint16_t given = 0;
};

TARVEX_EXTERN_DEVICE_RECORDS(TRA)

} // namespace tarvex
