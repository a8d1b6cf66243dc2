// The instance fields the current-controlled sources (F and H) share: the node
// cells of the terminals (positive, negative), the controlling element's name
// and the branch equation set-up finds for it, and the gain with whether it was
// given; and the ids of their two instance parameters.
#pragma once

#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

// Ids of the F and H instance parameter rows; the gain is F's current gain and
// H's transresistance.
enum CurrentControlledParamId : std::uint32_t {
    kCurrentControlledParamGain = 1,
    kCurrentControlledParamControl = 2,
};

template <class I, class M, class T> class CurrentControlledInstance : public NodalInstance<I, M, 2> {
public:
    using Real = typename T::Real;

    std::array<std::int32_t, 2> nodes{};
    std::wstring control;
    std::int32_t ctrlBranch = 0;
    Real gain = 0;
    bool gainGiven = false;
};

} // namespace tarvex
