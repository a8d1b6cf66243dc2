// Records of the voltage-controlled switch (device type 30) as the device store keeps them.
// Model: the parameters as given with their given bits, the conductances, the
// smooth law's cubic and the hysteresis law's thresholds (set-up).
// Instance: 4 leg texts; node cells of terminals 1-4 (the switched branch N1 N2,
// the control N3 N4); what the last load left for AC, noise and the probe;
// the control value at the last accepted point; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Bits of SWmodel::given: the vswitch form, the given bits of the real
// parameters (vt ... ilimit), noiseless.
enum SwModelFlag : std::uint16_t {
    kSwVswitchForm = 1u << 0,
    kSwRonGiven = 1u << 1,
    kSwRoffGiven = 1u << 2,
    kSwVtGiven = 1u << 3,
    kSwVhGiven = 1u << 4,
    kSwVonGiven = 1u << 5,
    kSwVoffGiven = 1u << 6,
    kSwLserGiven = 1u << 7,
    kSwVserGiven = 1u << 8,
    kSwVtolGiven = 1u << 9,
    kSwTtolGiven = 1u << 10,
    kSwIlimitGiven = 1u << 11,
    kSwNoiseless = 1u << 12,
};

template <class T> class SWmodel : public GivenModelParent<SWmodel<T>, SWinstance<T>> {
public:
    using Real = typename T::Real;

    SWmodel() = default;
    SWmodel(const SWmodel&) = default;
    SWmodel(SWmodel&&) noexcept = default;
    ~SWmodel() override = default;

    bool Has(SwModelFlag f) const { return (given & f) != 0; }
    bool Smooth() const { return vh < Real(0); }

    Real ron = 0, roff = 0;
    Real vt = 0, vh = 0; // after set-up vh < 0 selects the smooth law
    Real von = 0, voff = 0;
    Real gon = 0, goff = 0;
    Real cubicA = 0, cubicB = 0, cubicC = 0; // ln g = A x^3 + C x + B, x = vc - vt
    Real vLow = 0, vHigh = 0;                // turn-off and turn-on thresholds
    Real lser = 0, vser = 0;
    Real vtol = 0, ttol = 0;
    Real ilimit = 0;
    std::uint16_t given = 0;
};

template <class T> class SWinstance : public NodalInstance<SWinstance<T>, SWmodel<T>, 4> {
public:
    using Real = typename T::Real;

    std::int32_t PosNode() const { return nodes[0]; }
    std::int32_t NegNode() const { return nodes[1]; }
    std::int32_t CtrlPosNode() const { return nodes[2]; }
    std::int32_t CtrlNegNode() const { return nodes[3]; }

    std::int32_t stateBase = 0; // first of 11 state slots
    std::array<std::int32_t, 4> nodes{};
    Real acceptedX = 0; // vc - vt at the last accepted point
    Real acceptedTime = 0;
    // Matrix elements (row, column).
    Real* posPos = nullptr;
    Real* negPos = nullptr;
    Real* posNeg = nullptr;
    Real* negNeg = nullptr;
    Real* posCtrlPos = nullptr;
    Real* posCtrlNeg = nullptr;
    Real* negCtrlPos = nullptr;
    Real* negCtrlNeg = nullptr;
    // Left by the last load.
    Real gSwitch = 0;           // switch conductance after the limit, with gmin
    Real gBranch = 0, iBranch = 0; // Norton equivalent of the whole branch
    Real gmCtrl = 0, rhsCtrl = 0;  // the smooth law's control derivative and its right-hand side
    std::array<ProbeSlot<T>, 1> probes{}; // I
    bool onFlag = false;
};

extern template class SWmodel<solver_traits::Binary64T>;
extern template class SWmodel<solver_traits::Binary80T>;
extern template class SWinstance<solver_traits::Binary64T>;
extern template class SWinstance<solver_traits::Binary80T>;

} // namespace tarvex
