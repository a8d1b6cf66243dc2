// Records of the Fowler-Nordheim diode (device type 22) as the device store keeps them.
// The tunnelling current follows J = j E^2 exp(-e/E) in the oxide field E = v/tox, v the
// terminal voltage divided by `n`; the field is positive when V(pos) > V(neg). Fields are
// in V/m, tox in metres, temperatures in kelvin. The instance keeps 2 state entries from
// `stateBase`: the oxide charge and its current.
// Instance: 2 leg texts; node cells of terminals 1-2 (pos, neg); probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Bits of FNDmodel::given.
enum FndModelGiven : unsigned {
    kFndEfGiven = 0,
    kFndErGiven = 1,
    kFndJfGiven = 2,
    kFndJrGiven = 3,
    kFndLGiven = 4,
    kFndToxGiven = 5,
    kFndWGiven = 6,
    kFndXwGiven = 7,
    kFndKfGiven = 8,
    kFndAfGiven = 9,
    kFndTnomGiven = 10,
    kFndTabsGiven = 11,
    kFndTrelLocalGiven = 12,
    kFndTrelGlobalGiven = 13,
};

// Bits of FNDinstance::flags.
enum FndInstanceFlag : std::uint32_t {
    kFndOff = 1u << 0,
    kFndTempGiven = 1u << 1,
    kFndIcGiven = 1u << 2,
    kFndWGivenFlag = 1u << 3,
    kFndLGivenFlag = 1u << 4,
    kFndMGivenFlag = 1u << 5,
    kFndNGivenFlag = 1u << 6,
};

template <class T> class FNDmodel : public GivenModelParent<FNDmodel<T>, FNDinstance<T>> {
public:
    using Real = typename T::Real;

    FNDmodel() = default;
    FNDmodel(const FNDmodel&) = default;
    FNDmodel(FNDmodel&&) noexcept = default;
    ~FNDmodel() override = default;

    std::uint32_t given = 0; // FndModelGiven bits
    Real ef = 0, er = 0;     // critical fields (V/m)
    Real jf = 0, jr = 0;     // current coefficients (A/V^2)
    Real l = 0;
    Real tox = 0; // oxide thickness (m)
    Real w = 0, xw = 0;
    Real kf = 0, af = 0;
    Real tnom = 0, tAbs = 0, tRelLocal = 0, tRelGlobal = 0;
};

template <class T> class FNDinstance : public NodalInstance<FNDinstance<T>, FNDmodel<T>, 2> {
public:
    using Real = typename T::Real;

    std::int32_t PosNode() const { return nodes[0]; }
    std::int32_t NegNode() const { return nodes[1]; }
    bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }

    std::uint32_t stateBase = 0;      // oxide charge, then its current
    std::array<std::int32_t, 2> nodes{}; // pos, neg
    // Matrix elements (row, column).
    Real* posPos = nullptr;
    Real* negNeg = nullptr;
    Real* posNeg = nullptr;
    Real* negPos = nullptr;
    std::uint32_t flags = 0; // FndInstanceFlag bits
    Real temp = 0, ic = 0, w = 0, l = 0, m = 0, n = 0;
    Real fnScale = 0; // m area / tox^2
    Real capOx = 0;   // m area eps_ox / tox
    // Left by the load: tunnelling current and dI/dv (v per junction), and the
    // total companion (tunnelling plus oxide charge) as stamped.
    Real id = 0, gd = 0;
    Real ceqTotal = 0, geqTotal = 0;
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

TARVEX_EXTERN_DEVICE_RECORDS(FND)

} // namespace tarvex
