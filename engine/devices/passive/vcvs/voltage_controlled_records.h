// What the voltage-controlled sources (E and G) share: the ids of their
// parameters (the G source alone has vto and dir; `ic` is in both tables so that
// the card reader knows the word, and refused by the setters), and the instance
// fields: the node cells of the terminals n+, n-, nc+, nc-; the gain (the one given, or in table
// mode the slope of the last evaluation); the table's pairs with the pair index
// of the segment last used; and the settings and state of a Laplace transfer
// function.
#pragma once

#include "engine/devices/passive/vcvs/controlled_transfer.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

enum VoltageControlledParamId : std::uint32_t {
    kControlledParamGain = 1,
    kControlledParamIc = 2,
    kControlledParamCache = 3,
    kControlledParamLaplace = 4,
    kControlledParamMethod = 5,
    kControlledParamNfft = 6,
    kControlledParamWindow = 7,
    kControlledParamMtol = 8,
    kControlledParamImpulse = 9,
    kControlledParamTable = 10,
    kControlledParamVto = 11,
    kControlledParamDir = 12,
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
