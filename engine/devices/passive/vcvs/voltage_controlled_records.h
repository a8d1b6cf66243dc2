// The instance fields the voltage-controlled sources (E and G) share: the node
// cells of the terminals n+, n-, nc+, nc-; the gain (the one given, or in table
// mode the slope of the last evaluation); the table's pairs with the pair index
// of the segment last used; and the settings and state of a Laplace transfer
// function. The bits of the instances' given flags mean the same in both.
#pragma once

#include "engine/devices/passive/vcvs/controlled_transfer.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

// Bits of VCVSinstance::given and VCCSinstance::given.
enum VoltageControlledGiven : std::uint8_t {
    kControlledGainGiven = 1u << 0,
    kControlledNfftGiven = 1u << 1,
    kControlledWindowGiven = 1u << 2,
    kControlledTableGiven = 1u << 3,
    kControlledMtolGiven = 1u << 4,
};

template <class I, class M, class T> class VoltageControlledInstance : public NodalInstance<I, M, 4> {
public:
    using Real = typename T::Real;

    std::array<std::int32_t, 4> nodes{}; // n+, n-, nc+, nc-
    Real gain = 0;
    std::vector<Real> table; // x1 y1 x2 y2 ..., in the order of the card
    std::size_t tableCursor = 0;
    TransferFunctionFields<T> transfer;
};

} // namespace tarvex
