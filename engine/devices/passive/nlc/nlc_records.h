// Records of the charge-expression capacitor (device type 17) as the device store keeps them.
// The charge q = f(x, time, temp, node voltages, ...) is an owned compiled expression; x is the
// voltage from the first to the second terminal. Three state slots from `stateIndex`: x, q, dq/dt.
// Companion values are per unit of m. Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"
#include "engine/expr/expression_owner.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Bits of NLCinstance::flags.
inline constexpr std::uint32_t kNlcIcGiven = 1;
inline constexpr std::uint32_t kNlcMGiven = 2;

// State slots relative to NLCinstance::stateIndex.
enum NlcState : std::uint32_t {
    kNlcStateVoltage = 0,
    kNlcStateCharge = 1,
    kNlcStateCurrent = 2,
    kNlcStateCount = 3,
};

template <class T> class NLCmodel : public ModelParent<NLCmodel<T>, NLCinstance<T>> {};

template <class T> class NLCinstance : public NodalInstance<NLCinstance<T>, NLCmodel<T>, 2> {
public:
    using Real = typename T::Real;

    bool IcGiven() const { return (flags & kNlcIcGiven) != 0; }
    bool MGiven() const { return (flags & kNlcMGiven) != 0; }

    std::uint32_t stateIndex = 0;
    std::array<std::int32_t, 2> nodes{};
    // Matrix elements (second, first), (first, second), (first, first), (second, second).
    Real* negPos = nullptr;
    Real* posNeg = nullptr;
    Real* posPos = nullptr;
    Real* negNeg = nullptr;
    ExprOwner<T> charge;
    // Variable indices in `charge` of x, V(first node) and V(second node); -1 when absent.
    std::int32_t xIndex = -1;
    std::int32_t firstIndex = -1;
    std::int32_t secondIndex = -1;
    Real ic = 0;
    Real m = 1;
    Real capacitance = 0;                 // dq/dx of the last load
    Real companionCurrent = 0;            // ceq of the last load
    Real companionConductance = 0;        // geq of the last load
    std::array<ProbeSlot<T>, 1> probes{}; // I
    std::uint32_t flags = 0;
};

TARVEX_EXTERN_DEVICE_RECORDS(NLC)

} // namespace tarvex
